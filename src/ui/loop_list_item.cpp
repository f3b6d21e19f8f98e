/*
 * Puts one data index on show in a row. Init, ChangeId and Refill ask the getter for a model, drop
 * out when it is empty, and otherwise hand it to show, which stores it, fills the row and places
 * it. The getter has to be set before Init, or Init shows nothing.
 */
#include "ui/loop_list_item.h"

#include "engine/object/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

template <class T>
T* row_child_component(const engine::Component& self, const char* name) {
  engine::Transform* child = self.transform().Find(name);
  return child ? child->gameObject().GetComponent<T>() : nullptr;
}

}  // namespace

engine::RectTransform* LoopListItem::Rect() {
  if (!_rect) _rect = dynamic_cast<engine::RectTransform*>(&transform());
  return _rect.get();
}

engine::Image* LoopListItem::Icon() {
  if (!_icon) _icon = row_child_component<engine::Image>(*this, "Image");
  return _icon.get();
}

engine::Text* LoopListItem::Des() {
  if (!_des) _des = row_child_component<engine::Text>(*this, "Text");
  return _des.get();
}

void LoopListItem::Init(int32_t id, float offset, int32_t showItemNum) {
  _content = dynamic_cast<engine::RectTransform*>(transform().parent());
  _offset = offset;
  _showItemNum = showItemNum;
  ChangeId(id);
}

void LoopListItem::ChangeId(int32_t id) {
  if (id == _id || !_getData) return;
  LoopListItemModel model = _getData(id);
  // _id keeps the old index here, so a later call with the same `id` tries again.
  if (model.empty()) return;
  show(id, std::move(model));
}

bool LoopListItem::Refill(int32_t id) {
  if (!_getData) return false;
  LoopListItemModel model = _getData(id);
  if (model.empty()) return false;
  show(id, std::move(model));
  return true;
}

void LoopListItem::show(int32_t id, LoopListItemModel model) {
  // Stored before the fill runs, so a fill that reads Id() or Model() sees the new index.
  _id = id;
  _model = std::move(model);
  if (fill_) {
    // A copy: the fill may give the list a new data source, which replaces fill_.
    const FillFunc fill = fill_;
    fill(*this, id);
  } else {
    if (engine::Image* icon = Icon()) icon->set_sprite(_model.Icon);
    if (engine::Text* des = Des()) des->set_text(_model.Describe.value_or(""));
  }
  if (engine::RectTransform* rect = Rect()) {
    // Rows run downwards from 0: with a height of 100 and a gap of 10, index 3 sits at -330. The
    // height is read after the fill, so a fill that resizes the row counts.
    rect->set_anchoredPosition({0, -static_cast<float>(id) * (rect->rect().height + _offset)});
  }
}
