// The game's button: pointer down and up make a click no sooner than `clickInterval` after the
// last release, a hold past `longPressJudgeTime` fires the long press on every frame, the
// release plays a punch of the scale, and SetState greys the button out. Every click and long
// press is reported to the scripts' table "K4Button" with the button's `audioID` (the scripts
// play the click sound), and a click of a button with a `helpID` also asks them to open help.
// Times are real seconds, unaffected by the game's time scale.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/math.h"
#include "engine/content/material.h"
#include "engine/object/component.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "script/contract/ilua_k4_button.h"
#include "ui/button_state.h"

namespace K4Engine {

class K4Button : public engine::Behaviour,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerEnterHandler,
                 public engine::IPointerExitHandler {
 public:
  static constexpr const char* kTypeName = "K4Engine.K4Button";
  static constexpr const char* kGreyShader = "UI/ImageGreyShader";
  std::string type_name() const override { return kTypeName; }

  using K4ButtonClickedEvent = engine::Event<>;
  using K4ButtonLongPressEvent = engine::Event<>;

  // Settings, from the template and for scripts.
  bool interactable = true;
  float longPressJudgeTime = 999999;  // the default never fires
  float clickInterval = 0.2f;
  int32_t audioID = 9;
  engine::Color normalColor{1, 1, 1, 1};
  engine::Color disableColor{0.5f, 0.5f, 0.5f, 1};
  engine::Vector3 punch{};
  float duration = 0;  // no punch unless above 0
  int32_t vibrato = 10;
  float elasticity = 1;
  std::vector<engine::Ref<engine::Image>> Images;  // take the grey material when disabled
  std::vector<engine::Ref<engine::Text>> Texts;    // take the state's colour
  int32_t helpID = -1;

  // Press state; times are real seconds since start-up.
  bool pressed = false;
  float pressTime = 0;
  float lastPointUpTime = 0;
  bool isInRect = true;
  ButtonState curState = ButtonState::Normal;

  engine::RectTransform* rectTransfrom();
  K4ButtonClickedEvent& onClick();
  K4ButtonLongPressEvent& onLongPress();
  // The punch running now, if any.
  const engine::TweenPtr& scaleTween() const { return scaleTween_; }
  const std::shared_ptr<engine::Material>& grayMaterial() const { return m_Gray; }

  // Switches the look (not `interactable`): Disable gives the images the grey material and the
  // labels `disableColor`, Normal takes the material off and gives them `normalColor`.
  void SetState(ButtonState state);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnPointerEnter(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;

 private:
  float now() const;
  // Runs a call into the scripts' table, reporting a failure as the frame loop does.
  template <class F>
  void tellScripts(const char* what, F&& call);
  void playPunch();

  engine::Ref<engine::RectTransform> m_RectTransform;
  std::unique_ptr<K4ButtonClickedEvent> m_OnClick;
  std::unique_ptr<K4ButtonLongPressEvent> m_OnLongPress;
  engine::TweenPtr scaleTween_;
  std::shared_ptr<ILua_K4Button> luaK4Button;
  std::shared_ptr<engine::Material> m_Gray;
  bool releasedBefore_ = false;  // no release yet: the first one is never too soon
};

}  // namespace K4Engine
