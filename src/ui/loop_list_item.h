// A row of the recycling list: shows the model of one data index in the image of its child
// "Image" and the label of its child "Text", placed under the list's content by its index. When
// the list recycles it, the row is given a new index and refills itself.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/object/component.h"
#include "engine/object/object.h"
#include "ui/loop_list_item_model.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

class LoopListItem : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "LoopListItem";
  std::string type_name() const override { return kTypeName; }

  using GetDataFunc = std::function<LoopListItemModel(int32_t index)>;
  // Fills the row for a data index itself (a list with a data source of the scripts' own).
  using FillFunc = std::function<void(LoopListItem& item, int32_t index)>;

  // The row's own rectangle, the image of its child "Image" and the label of its child "Text",
  // each looked up on first use; nullptr when missing.
  engine::RectTransform* Rect();
  engine::Image* Icon();
  engine::Text* Des();

  void SetGetData(GetDataFunc getData) { _getData = std::move(getData); }
  void SetFill(FillFunc fill) { fill_ = std::move(fill); }
  // Takes the gap and the number of rows of the list, then shows index `id`.
  void Init(int32_t id, float offset, int32_t showItemNum);
  // Shows index `id`: nothing when it is the index shown already or has no data.
  void ChangeId(int32_t id);
  // Shows index `id` again even when it is the one shown (its data changed); false when it has
  // no data, and then the row is left as it is.
  bool Refill(int32_t id);

  int32_t Id() const { return _id; }
  const LoopListItemModel& Model() const { return _model; }
  float Offset() const { return _offset; }
  int32_t ShowItemNum() const { return _showItemNum; }

 private:
  void show(int32_t id, LoopListItemModel model);

  int32_t _id = -1;
  engine::Ref<engine::RectTransform> _rect;
  engine::Ref<engine::Image> _icon;
  engine::Ref<engine::Text> _des;
  GetDataFunc _getData;
  engine::Ref<engine::RectTransform> _content;
  float _offset = 0;
  int32_t _showItemNum = 0;
  LoopListItemModel _model;
  FillFunc fill_;
};
