// The recycling list for scripts: host.LoopList (its gap, its rows, the models of its sprites,
// and a data source of the script's own: a row count and a function that fills a row),
// host.LoopListItem (a row: its index, rectangle, image and label) and host.LoopListItemModel.
// A fill function that fails is reported with its traceback; the other rows are still filled.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/object/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "script/bindings/bindings_modules.h"
#include "script/bridge/bridge.h"
#include "ui/loop_list.h"
#include "ui/loop_list_item.h"
#include "ui/loop_list_item_model.h"

// Exposes the recycling list, its rows and their data model to scripts, and turns a Lua function
// into the list's row filler. A script gives SetDataSource a count and a function; the count is
// range-checked, script_fill wraps the function, and the list calls the wrapper for the rows it
// shows. Refresh runs it again after the data changed. The model is declared a value type for the
// bridge ahead of the bindings that pass it by value.
KEL_SCRIPT_VALUE_TYPE(LoopListItemModel);

namespace kel::bindings {

namespace {

using bridge::Binder;
using bridge::LuaFunction;

// The returned closure owns the moved function handle, so the handle lasts as long as the list
// keeps the filler. An empty function is refused here, which raises in the script's own
// SetDataSource call and not later, while a row is being filled.
LoopListItem::FillFunc script_fill(LuaFunction fn) {
  if (fn.empty()) throw std::invalid_argument("SetDataSource needs a function that fills a row");
  return [fn = std::move(fn)](LoopListItem& item, int32_t index) {
    // The closure can be called long after SetDataSource returned, so the function is checked at
    // each call; when it is no longer live the row is left as it is, with no report.
    if (!fn.live()) return;
    try {
      // The index is passed on unshifted, from 0, while Lua arrays start at 1: data index 0 is
      // rows[1] in a script's table.
      fn.Call(&item, index);
    } catch (const std::exception& e) {
      // Reporting instead of rethrowing keeps the exception out of the list's own code; the index
      // in the message tells which data row failed.
      engine::report_failure("LoopList: filling row " + std::to_string(index) + " failed: " + e.what());
    }
  };
}

}  // namespace

void BindLoopList(Binder& b) {
  b.Class<LoopListItemModel>(
       "LoopListItemModel",
       "One row's data in a LoopList: a sprite and its text; the empty model (neither) stands for no data.")
      .constructor({"A model of a sprite and a text; either may be nil.", "icon, describe"},
                   [](std::shared_ptr<engine::Sprite> icon, std::optional<std::string> describe) {
                     // A nil icon becomes a null pointer and a nil text an empty optional; an
                     // empty string stays a present text, distinct from nil.
                     return LoopListItemModel{std::move(icon), std::move(describe)};
                   })
      .field<&LoopListItemModel::Icon>("Icon", "The row's sprite, or nil.")
      .field<&LoopListItemModel::Describe>("Describe", "The row's text, or nil.")
      .property("IsEmpty", "Whether the model has neither sprite nor text (no data at its index).",
                &LoopListItemModel::empty);

  // The properties have no setters: a fill function changes a row through the image and label it
  // gets from Icon and Des. Model returns a copy, so editing it does not alter the row.
  b.Class<LoopListItem, engine::Behaviour>(
       "LoopListItem",
       "A row of a LoopList: shows one data index in the image of its child \"Image\" and the label of its child "
       "\"Text\"; recycled rows get a new index.")
      .property("Id", "The data index the row shows (from 0; -1 before its first).", &LoopListItem::Id)
      .property("Rect", "The row's RectTransform, or nil.", &LoopListItem::Rect)
      .property("Icon", "The image of the row's child \"Image\", or nil when there is none.", &LoopListItem::Icon)
      .property("Des", "The label of the row's child \"Text\", or nil when there is none.", &LoopListItem::Des)
      .property("Model", "The model the row shows (empty with a data source of the script's own).",
                [](const LoopListItem& i) { return i.Model(); });

  // Data rows and row objects are counted apart: with 1000 data rows and 8 that fit, DataCount is
  // 1000 and ItemCount 10. GetData takes a data index and GetItem an object index, so GetItem(0)
  // may be showing data row 40; its Id tells.
  b.Class<LoopList, engine::Behaviour>(
       "LoopList",
       "A vertical recycling list on a scroll view: any number of rows with only as many row objects as fit plus two; "
       "rows show the built-in \"Icon\" sprites unless the script gives a data source.")
      .field<&LoopList::OffsetY>("OffsetY", "The vertical gap between rows.")
      .field<&LoopList::ColumnCount>("ColumnCount", "Kept for templates; the layout does not use it.")
      .property("ItemHeight", "The height of one row (0 before the set-up).", &LoopList::ItemHeight)
      .property("DataCount", "The number of rows of data: the sprites loaded, or the data source's count.",
                &LoopList::DataCount)
      .property("ItemCount", "The number of row objects (0 before the set-up).",
                [](const LoopList& l) { return static_cast<int32_t>(l.Items().size()); })
      .method<&LoopList::GetData>("GetData",
                                  {"The model at a data index from 0; the empty model outside the data.", "index"})
      // The row object at `index` in creation order (0 .. ItemCount-1).
      .method(
          "GetItem",
          {"The row object at an index from 0 in creation order (0 to ItemCount - 1); an index outside is an error.",
           "index"},
          [](const LoopList& l, int64_t index) {
            // The negative test comes first, so the cast to size_t sees no negative index. With 10
            // row objects 9 passes and 10 raises; before the set-up there are none, so any index
            // raises.
            if (index < 0 || static_cast<size_t>(index) >= l.Items().size()) {
              throw std::out_of_range("row " + std::to_string(index) + " outside 0.." +
                                      std::to_string(l.Items().size()));
            }
            return l.Items()[static_cast<size_t>(index)].get();
          })
      // fill(item, index) for each row that shows data index `index` (from 0).
      .method("SetDataSource",
              {"Shows count rows filled by fill(item, index) (index from 0) instead of the sprites; at once when set "
               "up (the rows in view refill), else at the set-up; rows without data hide.",
               "count, fill"},
              [](LoopList& l, int64_t count, LuaFunction fill) {
                // The count arrives in 64 bits so that it can be checked before it is narrowed;
                // unchecked, 4294967297 would turn into 1. Zero is allowed and means no rows.
                if (count < 0 || count > INT32_MAX) {
                  throw std::out_of_range("the row count " + std::to_string(count) + " must be 0 .. 2^31-1");
                }
                // script_fill runs while the arguments are evaluated, so a missing function raises
                // before the list is touched and its former source stays.
                l.SetDataSource(static_cast<int32_t>(count), script_fill(std::move(fill)));
              })
      .method<&LoopList::Refresh>(
          "Refresh", "Refills every row in view from the data source (after its data changed); nothing without one.");
}

}  // namespace kel::bindings
