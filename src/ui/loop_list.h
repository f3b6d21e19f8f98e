// The recycling list: a vertical scroll list on a scroll view that shows any number of rows with
// only as many row objects as fit in its rectangle plus two. A row that scrolls out at one end is
// given the index of the row entering at the other end, refilled and moved there.
//
// Its data are the sprites of the built-in resource folder "Icon" (one row per sprite, with the
// sprite's name as text), its rows copies of the built-in template "LoopListItem" under the
// child "Viewport/Content". Scripts may give it a data source of their own instead: a row count
// and a function that fills a row for an index (shops, inventories).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/math.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "ui/loop_list_item.h"
#include "ui/loop_list_item_model.h"

namespace engine {
class RectTransform;
class ScrollRect;
}  // namespace engine

class LoopList : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "LoopList";
  std::string type_name() const override { return kTypeName; }

  float OffsetY = 0;        // vertical gap between rows
  int32_t ColumnCount = 0;  // kept for templates; the layout does not use it

  // The set-up: loads the data and the template, makes the rows and listens to the scroll view.
  void Start() override;
  void OnDestroy() override;

  // The model at `index`; the empty model when `index` is out of range.
  LoopListItemModel GetData(int32_t index) const;
  // Rows of data: the sprites loaded, or the data source's count.
  int32_t DataCount() const;
  // The row objects in creation order (empty before the set-up).
  const std::vector<engine::Ref<LoopListItem>>& Items() const { return _items; }
  float ItemHeight() const { return _itemHeight; }
  bool IsSetUp() const { return set_up_; }

  // Shows `count` rows filled by `fill` instead of the sprites; takes effect at once when the
  // list is set up (the rows in view are refilled), else at the set-up. `count` must not be
  // negative. Rows without data in this mode are hidden, so a shorter list leaves no stale row.
  void SetDataSource(int32_t count, LoopListItem::FillFunc fill);
  // Refills every row in view from the data source (its data changed); nothing without one.
  void Refresh();

  // Repositions the rows after the content moved; the scroll view's value-changed event calls it.
  void OnScrollValueChanged(engine::Vector2 value);

 private:
  bool has_source() const { return static_cast<bool>(source_fill_); }
  // The first data index in view.
  int32_t view_start() const;
  void fit_content_height();
  // The index in the view start .. start + rows - 1 that differs from `id` by a multiple of rows.
  static int32_t view_index(int64_t id, int64_t start, int64_t rows);
  // With a data source: moves every row to its index in view and fills it (when it moved, was
  // hidden, or `refill` asks), or hides it when that index has no data.
  void place_source_rows(bool refill);

  float _itemHeight = 0;
  engine::Ref<engine::RectTransform> _content;
  std::vector<engine::Ref<LoopListItem>> _items;
  std::vector<LoopListItemModel> _models;

  int32_t source_count_ = 0;
  LoopListItem::FillFunc source_fill_;
  bool set_up_ = false;
  engine::Ref<engine::ScrollRect> scroll_;
  engine::Event<engine::Vector2>::ListenerId listener_ = 0;
};
