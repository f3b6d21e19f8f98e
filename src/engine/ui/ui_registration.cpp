/*
 * Binds UI component types, their fields and their enum values to the text names that content uses
 * for them. The EnumNames tables come first, then a helper for the fields shared by selectables,
 * then register_ui_components, which adds the types to the registry. A field is bound straight to
 * a member where a plain write is enough, and through a getter and setter pair where the write has
 * to pass through the component's own logic. The strings are the outside names: a C++ member can
 * be renamed freely, but changing a string cuts off content that holds the old one.
 */
#include "engine/ui/ui_registration.h"

#include "engine/base/utf.h"
#include "engine/content/component_registry.h"
#include "engine/content/material.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/color_block_codec.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic_fields.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_camera.h"

namespace engine {

// The specialisations stand ahead of register_ui_components because an explicit specialisation
// must be declared before the first use that would instantiate it. Each entry pairs a name with
// the enumerator itself, so renumbering an enum leaves its names bound to the same meanings.
template <>
struct EnumNames<RenderMode> {
  static constexpr EnumName<RenderMode> values[] = {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                                    {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                                                    {"WorldSpace", RenderMode::WorldSpace}};
};
template <>
struct EnumNames<CanvasScaler::ScaleMode> {
  static constexpr EnumName<CanvasScaler::ScaleMode> values[] = {
      {"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
      {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize}};
};
template <>
struct EnumNames<UICamera::ClearFlags> {
  static constexpr EnumName<UICamera::ClearFlags> values[] = {{"SolidColor", UICamera::ClearFlags::SolidColor},
                                                              {"Nothing", UICamera::ClearFlags::Nothing}};
};
// Covers the nine anchors in the order of the enum, row by row from the top, so MiddleCenter, the
// fifth entry, has the value 4.
template <>
struct EnumNames<TextAnchor> {
  static constexpr EnumName<TextAnchor> values[] = {
      {"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
      {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
      {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
      {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
      {"LowerRight", TextAnchor::LowerRight}};
};
// Both wrap modes have an "Overflow" entry; the tables are separate for each enum type, so the
// same name can stand in both without a clash.
template <>
struct EnumNames<HorizontalWrapMode> {
  static constexpr EnumName<HorizontalWrapMode> values[] = {{"Wrap", HorizontalWrapMode::Wrap},
                                                            {"Overflow", HorizontalWrapMode::Overflow}};
};
template <>
struct EnumNames<VerticalWrapMode> {
  static constexpr EnumName<VerticalWrapMode> values[] = {{"Truncate", VerticalWrapMode::Truncate},
                                                          {"Overflow", VerticalWrapMode::Overflow}};
};
template <>
struct EnumNames<Selectable::Transition> {
  static constexpr EnumName<Selectable::Transition> values[] = {{"None", Selectable::Transition::None},
                                                                {"ColorTint", Selectable::Transition::ColorTint}};
};
template <>
struct EnumNames<Toggle::ToggleTransition> {
  static constexpr EnumName<Toggle::ToggleTransition> values[] = {{"None", Toggle::ToggleTransition::None},
                                                                  {"Fade", Toggle::ToggleTransition::Fade}};
};
template <>
struct EnumNames<ScrollRect::MovementType> {
  static constexpr EnumName<ScrollRect::MovementType> values[] = {
      {"Unrestricted", ScrollRect::MovementType::Unrestricted},
      {"Elastic", ScrollRect::MovementType::Elastic},
      {"Clamped", ScrollRect::MovementType::Clamped}};
};

template <>
struct EnumNames<InputField::InputType> {
  static constexpr EnumName<InputField::InputType> values[] = {{"Standard", InputField::InputType::Standard},
                                                               {"AutoCorrect", InputField::InputType::AutoCorrect},
                                                               {"Password", InputField::InputType::Password}};
};

namespace {

// The fields every selectable has.
template <class T>
void selectable_fields(ComponentTypeOf<T>& type) {
  // Interactability goes through its setter, while transition and targetGraphic are written in
  // place. The member pointers name Selectable, so T has to derive from it. The "template" keyword
  // is needed because the type of the chained object depends on T.
  type.template property<bool>(
          "interactable", [](const T& s) { return s.interactable(); }, [](T& s, bool v) { s.set_interactable(v); })
      .field("transition", &Selectable::transition)
      .template property<ColorBlock>(
          "colors", [](const T& s) { return s.colors; }, [](T& s, ColorBlock c) { s.colors = c; })
      .field("targetGraphic", &Selectable::targetGraphic);
}

}  // namespace

void register_ui_components(ComponentRegistry& r) {
  // The anchored position is the rectangle's position; localPosition follows from it, so it is
  // not a field of its own (a file holding both would have them disagree).
  r.add<RectTransform>("engine.RectTransform")
      .field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .property<Vector3>(
          "anchoredPosition", [](const RectTransform& t) { return t.anchoredPosition3D(); },
          [](RectTransform& t, Vector3 p) { t.set_anchoredPosition3D(p); })
      .field("sizeDelta", &RectTransform::sizeDelta)
      .field("pivot", &RectTransform::pivot)
      .field("localEulerAngles", &Transform::localEulerAngles)
      .field("localScale", &Transform::localScale);

  // UIDrawList::collect reads sortingOrder and overrideSorting afresh on each run, so a plain
  // write to them shows in the next list without a setter.
  r.add<Canvas>("engine.Canvas")
      .field("renderMode", &Canvas::renderMode)
      .field("sortingOrder", &Canvas::sortingOrder)
      .field("overrideSorting", &Canvas::overrideSorting)
      .field("worldCamera", &Canvas::worldCamera)
      .field("scaleFactor", &Canvas::scaleFactor);
  // This scaleFactor is the scaler's own member, apart from the Canvas field of the same name;
  // names need to differ only within one component type.
  r.add<CanvasScaler>("engine.CanvasScaler")
      .field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .field("scaleFactor", &CanvasScaler::scaleFactor)
      .field("referenceResolution", &CanvasScaler::referenceResolution)
      .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  // The camera's pixel area is no field, because pixelRect() works it out from the screen size on
  // each call.
  r.add<UICamera>("engine.UICamera")
      .field("clearFlags", &UICamera::clearFlags)
      .field("backgroundColor", &UICamera::backgroundColor)
      .field("depth", &UICamera::depth);

  // Held by reference because the helper adds fields to the object it is given; with a plain auto
  // they would go to a copy.
  auto& image = r.add<Image>("engine.Image");
  image_fields(image);

  auto& text = r.add<Text>("engine.Text");
  graphic_fields(text);
  // The string goes through set_text, unlike the settings after it, which are written straight to
  // their members.
  text.property<std::string>(
          "text", [](const Text& t) { return t.text(); }, [](Text& t, std::string s) { t.set_text(s); })
      .field("richText", &Text::richText)
      .field("alignment", &Text::alignment)
      .field("horizontalOverflow", &Text::horizontalOverflow)
      .field("verticalOverflow", &Text::verticalOverflow)
      .field("font", &Text::font)
      .field("fontSize", &Text::fontSize);

  // A button gets the shared selectable fields and nothing more.
  auto& button = r.add<Button>("engine.Button");
  selectable_fields(button);
  auto& toggle = r.add<Toggle>("engine.Toggle");
  selectable_fields(toggle);
  // isOn is written without notifying, so loading a state fires no onValueChanged for that write,
  // though Set still applies the group rule if the toggle is already registered with an active
  // group. The group field only stores the reference: registration happens in Toggle::OnEnable, so
  // writing it on an enabled toggle does not move it to the new group until it is next enabled,
  // whereas set_group moves it at once.
  toggle
      .property<bool>(
          "isOn", [](const Toggle& t) { return t.isOn(); }, [](Toggle& t, bool v) { t.SetIsOnWithoutNotify(v); })
      .field("graphic", &Toggle::graphic)
      .field("group", &Toggle::group)
      .field("toggleTransition", &Toggle::toggleTransition);
  // The text is set without notifying, as isOn is for a toggle, so restoring a saved value does
  // not look like typing to listeners.
  auto& input = r.add<InputField>("engine.InputField");
  selectable_fields(input);
  input.field("textComponent", &InputField::textComponent)
      .field("placeholder", &InputField::placeholder)
      .property<std::string>(
          "text", [](const InputField& f) { return f.text(); },
          [](InputField& f, std::string s) { f.SetTextWithoutNotify(s); })
      .field("characterLimit", &InputField::characterLimit)
      .field("inputType", &InputField::inputType)
      // One character; an empty text keeps the default.
      .property<std::string>(
          "asteriskChar",
          [](const InputField& f) {
            // The mask character is held as one code point and written as UTF-8, so a bullet,
            // U+2022, becomes a string of three bytes.
            std::string s;
            append_utf8(s, f.asteriskChar);
            return s;
          },
          [](InputField& f, std::string s) {
            // Only the first code point counts: "*#" gives '*' and the rest is ignored. Empty text
            // yields 0 without calling the decoder, which would have nothing to read. A character
            // that InputField::accepts turns down leaves the current one in place.
            size_t i = 0;
            const char32_t c = s.empty() ? 0 : next_utf8(s, i);
            if (InputField::accepts(c)) f.asteriskChar = c;
          })
      .field("caretBlinkRate", &InputField::caretBlinkRate)
      .field("caretColor", &InputField::caretColor)
      .field("readOnly", &InputField::readOnly);
  // The member list is not a field, because toggles add themselves as they are enabled and saved
  // entries would only repeat that.
  r.add<ToggleGroup>("engine.ToggleGroup").field("allowSwitchOff", &ToggleGroup::allowSwitchOff);

  r.add<ScrollRect>("engine.ScrollRect")
      .field("content", &ScrollRect::content)
      .field("viewport", &ScrollRect::viewport)
      .field("horizontal", &ScrollRect::horizontal)
      .field("vertical", &ScrollRect::vertical)
      .field("movementType", &ScrollRect::movementType)
      .field("scrollSensitivity", &ScrollRect::scrollSensitivity);
  // No fields are needed: the draw list takes the clip area from the object's RectTransform, so an
  // enabled component on that object is enough.
  r.add<RectMask2D>("engine.RectMask2D");
  // Turning showMaskGraphic off hides the graphics on the mask's own object only; its descendants
  // are still drawn and clipped.
  r.add<Mask>("engine.Mask").field("showMaskGraphic", &Mask::showMaskGraphic);
  r.add<EventSystem>("engine.EventSystem")
      .field("pixelDragThreshold", &EventSystem::pixelDragThreshold)
      .field("multiClickTime", &EventSystem::multiClickTime);
}

}  // namespace engine
