// The UI's event system: once a frame, at the frame's start (after input, before any behaviour's
// Start or Update, so text entries and scripts read the frame's keys with the selection the frame's
// clicks made), it hit-tests the pointer against the UI's
// graphics in drawing order, top first (raycast targets only, each graphic's own hit test and the
// raycast filters above it having their say), and sends pointer enter, exit, down, up, click,
// drag and scroll to the handlers of the hit object and its parents. Only the current event
// system (the last one enabled) processes input. A press also selects the first object at or
// above the hit that handles selection (ISelectHandler), or nothing: the selected object is the
// one that takes typed keys, as a text entry does.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/object/component.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

class EventSystem : public Behaviour {
 public:
  ~EventSystem() override;
  std::string type_name() const override { return "EventSystem"; }

  // The enabled event system made last; nullptr when none.
  static EventSystem* current();

  // Pointer travel (UI units) after which a press becomes a drag.
  float pixelDragThreshold = 1;
  // Presses closer together than this (real seconds) count up clickCount.
  double multiClickTime = 0.3;

  // Every graphic under `screen`, top first.
  void RaycastAll(Vector2 screen, std::vector<RaycastResult>& results);
  // The top graphic's object under `screen`; nullptr when none.
  GameObject* RaycastTop(Vector2 screen);
  // True when the pointer is over a UI object.
  bool IsPointerOverGameObject() const { return static_cast<bool>(pointer_.pointerEnter); }
  const PointerEventData& pointer() const { return pointer_; }

  // The selected object; nullptr when none (or it was destroyed).
  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  // Selects `go` (nullptr: nothing): the old selection gets OnDeselect, then the new one OnSelect.
  void SetSelectedGameObject(GameObject* go);

  // One pass over this frame's input. The frame start runs it for the current event system; its
  // Update runs it only when that did not (it was enabled later in the frame).
  void Process();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void enter_and_exit(GameObject* target);
  void press(GameObject* hit);
  void release(GameObject* hit);
  void drag(bool held);

  PointerEventData pointer_;
  std::vector<Ref<GameObject>> hovered_;
  Ref<GameObject> last_press_;
  Ref<GameObject> selected_;
  bool selecting_ = false;  // inside SetSelectedGameObject: handlers may not select again
  UIDrawList list_;
  std::vector<RaycastResult> hits_;
  bool have_position_ = false;
  int64_t processed_frame_ = -1;  // the frame whose input Process handled last
};

}  // namespace engine
