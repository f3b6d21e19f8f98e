/*
 * Turns the mouse state of a frame into handler calls on UI objects. Enabling a system puts it
 * last in a shared list, which makes it current, and installs a frame-start hook in its runtime
 * that runs Process. Process hit-tests the pointer, then runs enter and exit, press, drag, release
 * and scroll in that order, all passing the same pointer_ data. What press records there decides
 * who later receives the drag, the up and the click. Objects are held through Refs between steps,
 * because a handler may destroy them.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>

#include "engine/object/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/cell_rows.h"
#include "engine/ui/execute_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine {

namespace {
// Enabled event systems, oldest first; the last is the current one.
std::vector<EventSystem*>& enabled_systems() {
  static std::vector<EventSystem*> systems;
  return systems;
}

// Returns the nearest object that is a or b itself or an ancestor of both: for a button and the
// panel holding it, the panel. A null argument or separate trees give nullptr.
GameObject* common_root(GameObject* a, GameObject* b) {
  for (GameObject* x = a; x; x = x->parent()) {
    for (GameObject* y = b; y; y = y->parent()) {
      if (x == y) return x;
    }
  }
  return nullptr;
}

// Marks a runtime whose frame start already runs the pointer pass (one hook per runtime).
struct EventSystemFrameStart {};

void run_pointer_pass_at_frame_start(Runtime& runtime) {
  // The marker stays with the runtime, so enabling a system again, or a second one, does not add
  // another hook and run the pass twice a frame.
  if (runtime.find_subsystem<EventSystemFrameStart>()) return;
  runtime.add_subsystem(std::make_unique<EventSystemFrameStart>());
  Runtime* rt = &runtime;
  runtime.add_frame_start([rt] {
    EventSystem* es = EventSystem::current();
    // The list of enabled systems is shared by all runtimes, so the current one may belong to
    // another runtime, whose input this hook must leave alone.
    if (!es || &es->runtime() != rt || !es->isActiveAndEnabled()) return;
    // Handlers run here as they would in the event system's Update: a failing one is reported as
    // a failure of that Update, and the frame goes on.
    try {
      es->Process();
    } catch (const std::exception& e) {
      rt->report_failure("Update of " + es->type_name() + " on '" + es->gameObject().name() + "' failed: " + e.what());
    }
  });
}
}  // namespace

EventSystem::~EventSystem() { std::erase(enabled_systems(), this); }

EventSystem* EventSystem::current() {
  auto& s = enabled_systems();
  return s.empty() ? nullptr : s.back();
}

void EventSystem::OnEnable() {
  // Erasing first keeps each system in the list once and moves one that is enabled again to the
  // end, where it becomes current.
  std::erase(enabled_systems(), this);
  enabled_systems().push_back(this);
  run_pointer_pass_at_frame_start(runtime());
}

void EventSystem::Update() {
  if (processed_frame_ != runtime().time().frameCount) Process();
}

void EventSystem::OnDisable() {
  // Removal comes before the exits, so an exit handler that asks for the current system no longer
  // gets this one.
  std::erase(enabled_systems(), this);
  // Leaving: whatever the pointer was over is left too.
  enter_and_exit(nullptr);
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  // Selecting the object already selected sends no events, and a call made from inside a select or
  // deselect handler is ignored, which prevents recursion.
  if (selecting_ || selected_.get() == go) return;
  selecting_ = true;
  const Ref<GameObject> next(go);
  // selected_ changes before either handler runs, so OnDeselect already sees the new selection.
  // Both objects are held by Ref since OnDeselect may destroy the next one.
  const Ref<GameObject> previous = std::exchange(selected_, next);
  ExecuteEvents::Execute<IDeselectHandler>(previous.get(), pointer_, &IDeselectHandler::OnDeselect);
  ExecuteEvents::Execute<ISelectHandler>(next.get(), pointer_, &ISelectHandler::OnSelect);
  selecting_ = false;
}

void EventSystem::RaycastAll(Vector2 screen, std::vector<RaycastResult>& results) {
  results.clear();
  list_.collect(runtime());
  const auto& items = list_.items();
  // Items are stored in drawing order, so walking backwards puts the topmost graphic first in the
  // results.
  for (size_t i = items.size(); i-- > 0;) {
    const UIDrawItem& it = items[i];
    Graphic* g = it.graphic;
    if (!g->raycastTarget || !g->isActiveAndEnabled() || g->destroy_pending()) continue;
    // Masks and graphics are hit where they are drawn: with their vertical edges on cell edges.
    if (it.clipped && !CellRowSnap::Of(it.clip).Apply(it.clip).contains(screen)) continue;
    const RectTransform* rt = g->rectTransform();
    if (!rt) continue;
    const UICamera* camera = it.canvas ? it.canvas->eventCamera() : nullptr;
    // The point is moved back into the layout instead of moving the rectangle: one laid out from y
    // 1 to 5 is drawn from 0 to 4, so a screen y of 1 is tested at y 2.
    const Vector2 laid_out = CellRowSnap::Of(rt->worldBounds()).Unapply(screen);
    if (!RectTransformUtility::RectangleContainsScreenPoint(*rt, laid_out, camera)) continue;
    if (!g->Raycast(laid_out, camera)) continue;
    RaycastResult r;
    r.gameObject = &g->gameObject();
    r.graphic = g;
    r.screenPosition = screen;
    r.sortingOrder = it.canvas ? it.canvas->sortingOrder : 0;
    r.index = static_cast<int32_t>(results.size());
    results.push_back(std::move(r));
  }
}

GameObject* EventSystem::RaycastTop(Vector2 screen) {
  RaycastAll(screen, hits_);
  return hits_.empty() ? nullptr : hits_.front().gameObject.get();
}

void EventSystem::Process() {
  if (current() != this) return;
  // Recorded before the mouse check, so Update does not repeat the pass in a frame without a
  // mouse.
  processed_frame_ = runtime().time().frameCount;
  Input& in = runtime().input();
  if (!in.mousePresent()) return;
  const Vector2 position = in.mousePosition();
  // The first pass has no earlier position, so its delta is zero instead of a jump from the
  // origin.
  pointer_.delta = have_position_ ? position - pointer_.position : Vector2{};
  pointer_.position = position;
  have_position_ = true;

  RaycastAll(position, hits_);
  pointer_.pointerCurrentRaycast = hits_.empty() ? RaycastResult{} : hits_.front();
  GameObject* hit = pointer_.pointerCurrentRaycast.gameObject.get();
  if (Graphic* g = pointer_.pointerCurrentRaycast.graphic.get()) {
    Canvas* c = g->canvas();
    pointer_.enterEventCamera = c ? c->eventCamera() : nullptr;
  }
  pointer_.button = PointerEventData::InputButton::Left;

  // Handlers may destroy what was hit: it is looked up again through its handle after each step.
  const Ref<GameObject> hit_ref(hit);
  enter_and_exit(hit_ref.get());
  // Press runs before release, so a button that goes down and up within one frame still produces a
  // click.
  if (in.GetMouseButtonDown(0)) press(hit_ref.get());
  if (in.GetMouseButton(0)) drag(true);
  if (in.GetMouseButtonUp(0)) release(hit_ref.get());

  const Vector2 scroll = in.mouseScrollDelta();
  if (scroll.x != 0 || scroll.y != 0) {
    pointer_.scrollDelta = scroll;
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hit_ref.get(), pointer_, &IScrollHandler::OnScroll);
    // Cleared at once, so events sent later do not carry an old scroll amount.
    pointer_.scrollDelta = {};
  }
}

// Moves the hover from the entered object to the target. Between two buttons in one panel the
// panel is the common root, so one button exits, the other enters and the panel hears nothing.
void EventSystem::enter_and_exit(GameObject* target_in) {
  const Ref<GameObject> target(target_in);
  GameObject* entered = pointer_.pointerEnter.get();
  // This also covers an entered object that was destroyed: its surviving parents in hovered_ get
  // an exit here, and those above the new target are entered afresh below.
  if (!target || !entered) {
    auto hovered = std::move(hovered_);
    hovered_.clear();
    for (auto& h : hovered) {
      ExecuteEvents::Execute<IPointerExitHandler>(h.get(), pointer_, &IPointerExitHandler::OnPointerExit);
    }
    if (!target) {
      pointer_.pointerEnter = nullptr;
      return;
    }
    entered = nullptr;
  }
  if (entered == target.get()) return;
  // The objects to leave and to enter, from the object up to (not including) the common parent.
  GameObject* root = common_root(entered, target.get());
  std::vector<Ref<GameObject>> leaving, entering;
  // Both chains are collected before any handler runs, because a handler may destroy objects or
  // change parents while they are being walked.
  for (GameObject* t = entered; t && t != root; t = t->parent()) leaving.emplace_back(t);
  for (GameObject* t = target.get(); t && t != root; t = t->parent()) entering.emplace_back(t);
  for (auto& t : leaving) {
    ExecuteEvents::Execute<IPointerExitHandler>(t.get(), pointer_, &IPointerExitHandler::OnPointerExit);
    std::erase_if(hovered_, [&](const Ref<GameObject>& r) { return r == t || !r; });
  }
  pointer_.pointerEnter = target;
  for (auto& t : entering) {
    if (!t) continue;
    ExecuteEvents::Execute<IPointerEnterHandler>(t.get(), pointer_, &IPointerEnterHandler::OnPointerEnter);
    hovered_.push_back(t);
  }
}

void EventSystem::press(GameObject* hit) {
  pointer_.eligibleForClick = true;
  pointer_.delta = {};
  pointer_.dragging = false;
  pointer_.useDragThreshold = true;
  pointer_.pressPosition = pointer_.position;
  pointer_.pointerPressRaycast = pointer_.pointerCurrentRaycast;
  pointer_.pressEventCamera = pointer_.enterEventCamera;

  const Ref<GameObject> hit_ref(hit);
  // A press moves the selection: to what was pressed when it takes selection, else to nothing.
  SetSelectedGameObject(ExecuteEvents::GetEventHandler<ISelectHandler>(hit));
  Ref<GameObject> pressed = ExecuteEvents::GetEventHandler<IPointerDownHandler>(hit_ref.get());
  if (pressed) {
    ExecuteEvents::Execute<IPointerDownHandler>(pressed.get(), pointer_, &IPointerDownHandler::OnPointerDown);
  } else {
    // With no down handler, the click handler counts as pressed, so release can still match it and
    // send the click.
    pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit_ref.get());
  }
  const double now = runtime().time().unscaledTime;
  // Each press is compared with the one before it: with a limit of 0.3, presses on one object at
  // 0, 0.2 and 0.4 seconds count 1, 2 and 3.
  if (pressed && last_press_ == pressed && now - pointer_.clickTime < multiClickTime) {
    ++pointer_.clickCount;
  } else {
    pointer_.clickCount = 1;
  }
  pointer_.clickTime = now;
  last_press_ = pressed;
  pointer_.pointerPress = pressed;
  pointer_.rawPointerPress = hit_ref;
  // The drag target is fixed at the press, so it keeps getting the drag after the pointer has left
  // it.
  pointer_.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit_ref.get());
}

void EventSystem::drag(bool held) {
  GameObject* target = pointer_.pointerDrag.get();
  if (!held || !target) return;
  if (!pointer_.dragging) {
    const float moved = (pointer_.position - pointer_.pressPosition).magnitude();
    // With a threshold of 1, moving 0.5 units from the press position leaves it a press, and
    // moving 1 unit starts the drag.
    if (pointer_.useDragThreshold && moved < pixelDragThreshold) return;
    ExecuteEvents::Execute<IBeginDragHandler>(target, pointer_, &IBeginDragHandler::OnBeginDrag);
    pointer_.dragging = true;
    target = pointer_.pointerDrag.get();  // the handler may have destroyed it
    // A drag takes the press away from a different object: it gets its up and no click.
    if (GameObject* pressed = pointer_.pointerPress.get(); pressed && pressed != target) {
      ExecuteEvents::Execute<IPointerUpHandler>(pressed, pointer_, &IPointerUpHandler::OnPointerUp);
      pointer_.eligibleForClick = false;
      // With the press cleared, release finds no pressed object and cannot send a click. When one
      // object takes both press and drag, this block is skipped and it can still be clicked.
      pointer_.pointerPress = nullptr;
      pointer_.rawPointerPress = nullptr;
    }
  }
  if (pointer_.dragging && pointer_.IsPointerMoving()) {
    ExecuteEvents::Execute<IDragHandler>(pointer_.pointerDrag.get(), pointer_, &IDragHandler::OnDrag);
  }
}

void EventSystem::release(GameObject* hit) {
  const Ref<GameObject> hit_ref(hit);
  ExecuteEvents::Execute<IPointerUpHandler>(pointer_.pointerPress.get(), pointer_, &IPointerUpHandler::OnPointerUp);
  // Either may be gone now: the up handler may have destroyed it.
  GameObject* pressed = pointer_.pointerPress.get();
  GameObject* clicked = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit_ref.get());
  // The click needs press and release to resolve to the same handler, not the same graphic:
  // pressing a button's label and releasing on its background still counts.
  if (pressed && pressed == clicked && pointer_.eligibleForClick) {
    ExecuteEvents::Execute<IPointerClickHandler>(pressed, pointer_, &IPointerClickHandler::OnPointerClick);
  }
  if (pointer_.dragging) {
    ExecuteEvents::Execute<IEndDragHandler>(pointer_.pointerDrag.get(), pointer_, &IEndDragHandler::OnEndDrag);
  }
  // The press and drag state is cleared last, so the up, click and end-drag handlers can still
  // read it.
  pointer_.eligibleForClick = false;
  pointer_.pointerPress = nullptr;
  pointer_.rawPointerPress = nullptr;
  pointer_.dragging = false;
  pointer_.pointerDrag = nullptr;
}

}  // namespace engine
