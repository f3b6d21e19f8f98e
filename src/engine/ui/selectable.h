// The base of interactive UI controls (buttons, toggles): interactable or not, and a colour tint
// of a target graphic that follows the pointer (normal, highlighted, pressed, disabled).
#pragma once

#include "engine/base/math.h"
#include "engine/object/component.h"
#include "engine/ui/event_handlers.h"

namespace engine {

class Graphic;

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;
  bool operator==(const ColorBlock&) const = default;
};

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  enum class Transition : int32_t { None = 0, ColorTint = 1 };
  enum class SelectionState : int32_t { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };
  std::string type_name() const override { return "Selectable"; }

  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;

  bool interactable() const { return interactable_; }
  void set_interactable(bool value);
  // Interactable and active (a disabled control takes no input).
  bool IsInteractable() const { return interactable_ && isActiveAndEnabled(); }
  SelectionState currentSelectionState() const;

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  // Applies the look of the current state.
  void UpdateVisuals();
  // Shows the selected colour while not pressed (a text entry that has the keys).
  void SetSelectedLook(bool selected);

 private:
  bool interactable_ = true;
  bool pointer_inside_ = false;
  bool pointer_down_ = false;
  bool selected_look_ = false;
};

}  // namespace engine
