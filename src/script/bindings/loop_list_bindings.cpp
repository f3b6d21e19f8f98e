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

KEL_SCRIPT_VALUE_TYPE(LoopListItemModel);

namespace kel::bindings {

namespace {

using bridge::Binder;
using bridge::LuaFunction;

LoopListItem::FillFunc script_fill(LuaFunction fn) {
  if (fn.empty()) throw std::invalid_argument("SetDataSource needs a function that fills a row");
  return [fn = std::move(fn)](LoopListItem& item, int32_t index) {
    if (!fn.live()) return;
    try {
      fn.Call(&item, index);
    } catch (const std::exception& e) {
      engine::report_failure("LoopList: filling row " + std::to_string(index) + " failed: " + e.what());
    }
  };
}

}  // namespace

void BindLoopList(Binder& b) {
  b.Class<LoopListItemModel>("LoopListItemModel")
      .constructor([](std::shared_ptr<engine::Sprite> icon, std::optional<std::string> describe) {
        return LoopListItemModel{std::move(icon), std::move(describe)};
      })
      .field<&LoopListItemModel::Icon>("Icon")
      .field<&LoopListItemModel::Describe>("Describe")
      .property("IsEmpty", &LoopListItemModel::empty);

  b.Class<LoopListItem, engine::Behaviour>("LoopListItem")
      .property("Id", &LoopListItem::Id)
      .property("Rect", &LoopListItem::Rect)
      .property("Icon", &LoopListItem::Icon)
      .property("Des", &LoopListItem::Des)
      .property("Model", [](const LoopListItem& i) { return i.Model(); });

  b.Class<LoopList, engine::Behaviour>("LoopList")
      .field<&LoopList::OffsetY>("OffsetY")
      .field<&LoopList::ColumnCount>("ColumnCount")
      .property("ItemHeight", &LoopList::ItemHeight)
      .property("DataCount", &LoopList::DataCount)
      .property("ItemCount", [](const LoopList& l) { return static_cast<int32_t>(l.Items().size()); })
      .method<&LoopList::GetData>("GetData")
      // The row object at `index` in creation order (0 .. ItemCount-1).
      .method("GetItem",
              [](const LoopList& l, int64_t index) {
                if (index < 0 || static_cast<size_t>(index) >= l.Items().size()) {
                  throw std::out_of_range("row " + std::to_string(index) + " outside 0.." +
                                          std::to_string(l.Items().size()));
                }
                return l.Items()[static_cast<size_t>(index)].get();
              })
      // fill(item, index) for each row that shows data index `index` (from 0).
      .method("SetDataSource",
              [](LoopList& l, int64_t count, LuaFunction fill) {
                if (count < 0 || count > INT32_MAX) {
                  throw std::out_of_range("the row count " + std::to_string(count) + " must be 0 .. 2^31-1");
                }
                l.SetDataSource(static_cast<int32_t>(count), script_fill(std::move(fill)));
              })
      .method<&LoopList::Refresh>("Refresh");
}

}  // namespace kel::bindings
