/*
 * Turns pointer events into clicks and long presses. OnPointerDown stamps the time, Update
 * measures the hold against it, and OnPointerUp decides on the click; both of these ask isInRect,
 * which the enter and exit handlers keep. For each event the C++ listeners run first, then the
 * scripts' table fetched in Awake.
 */
#include "ui/k4_button.h"

#include <exception>
#include <string>

#include "engine/object/runtime.h"
#include "engine/tween/tween_shortcuts.h"
#include "ui/k4_button_table.h"

namespace K4Engine {

float K4Button::now() const { return static_cast<float>(runtime().realtime_now()); }

engine::RectTransform* K4Button::rectTransfrom() {
  if (!m_RectTransform)
    m_RectTransform = engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(&transform()));
  return m_RectTransform.get();
}

K4Button::K4ButtonClickedEvent& K4Button::onClick() {
  if (!m_OnClick) m_OnClick = std::make_unique<K4ButtonClickedEvent>();
  return *m_OnClick;
}

K4Button::K4ButtonLongPressEvent& K4Button::onLongPress() {
  if (!m_OnLongPress) m_OnLongPress = std::make_unique<K4ButtonLongPressEvent>();
  return *m_OnLongPress;
}

// A std::exception from the script ends here, so the caller's later steps still run: a failing
// OnClick does not stop the help call, the interval or the punch.
template <class F>
void K4Button::tellScripts(const char* what, F&& call) {
  if (!luaK4Button || !luaK4Button->IsAlive()) return;  // no table when made, or its interpreter is gone
  try {
    call(*luaK4Button);
  } catch (const std::exception& e) {
    runtime().report_failure(std::string("K4Button ") + gameObject().name() + ": K4Button." + what +
                             " failed: " + e.what());
  }
}

void K4Button::Awake() { luaK4Button = kel::ui::FetchK4ButtonTable(); }

void K4Button::OnDestroy() {
  if (scaleTween_) scaleTween_->Kill();
}

void K4Button::OnPointerEnter(engine::PointerEventData&) { isInRect = true; }
void K4Button::OnPointerExit(engine::PointerEventData&) { isInRect = false; }

void K4Button::OnPointerDown(engine::PointerEventData&) {
  if (!interactable) return;
  pressed = true;
  pressTime = now();
}

void K4Button::Update() {
  // Leaving the rectangle pauses the long press but keeps pressTime. With a threshold of 1 s, a
  // pointer that leaves at 0.5 s and returns at 2 s fires on the next Update.
  if (!pressed || !interactable || !isInRect) return;
  if (now() - pressTime <= longPressJudgeTime) return;
  // Held past the threshold: fires on every frame until the release.
  onLongPress().Invoke();
  tellScripts("OnLongPressed", [this](ILua_K4Button& t) { t.OnLongPressed(audioID); });
}

void K4Button::OnPointerUp(engine::PointerEventData&) {
  if (!interactable || !pressed) return;
  pressed = false;
  if (!isInRect) return;  // moved off: no click, no punch, the interval untouched
  const float t = now();
  // With an interval of 0.2, releases at 1.0, 1.15 and 1.3 click only once, since each is measured
  // from the release before it, clicked or not.
  if (!releasedBefore_ || t - lastPointUpTime > clickInterval) {
    onClick().Invoke();
    tellScripts("OnClick", [this](ILua_K4Button& s) { s.OnClick(audioID); });
    if (helpID > 0) tellScripts("OpenHelpPanel", [this](ILua_K4Button& s) { s.OpenHelpPanel(helpID); });
  }
  // A release that came too soon still restarts the interval.
  lastPointUpTime = t;
  releasedBefore_ = true;
  if (duration > 0) playPunch();
}

void K4Button::playPunch() {
  if (scaleTween_) {
    scaleTween_->Kill(/*complete=*/true);
    scaleTween_.reset();
  }
  // Each punch starts from scale one, so quick releases cannot build on a half-swung scale.
  transform().localScale = engine::Vector3::one();
  scaleTween_ = engine::DOPunchScale(transform(), punch, duration, vibrato, elasticity);
}

void K4Button::SetState(ButtonState state) {
  // curState starts as Normal, so SetState(Normal) on a fresh button changes nothing and the
  // images and labels keep their authored look.
  if (state == curState) return;
  curState = state;
  if (!m_Gray) m_Gray = std::make_shared<engine::Material>(kGreyShader);
  const bool disabled = state == ButtonState::Disable;
  for (const auto& image : Images)
    if (engine::Image* i = image.get()) i->set_material(disabled ? m_Gray : nullptr);
  for (const auto& text : Texts)
    if (engine::Text* l = text.get()) l->set_color(disabled ? disableColor : normalColor);
}

}  // namespace K4Engine
