// The UI for scripts, under host.engine: rect transforms and their utilities, canvases, the UI
// camera, graphics, images, sprites, textures and materials, the text label (also reachable as
// host.TMPro.TextMeshProUGUI, the text renderer's UI text), selectables, buttons, toggles and
// toggle groups, the scroll view, masks and the event system; their events take Lua functions.
#include <array>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/utf.h"
#include "engine/content/font_asset.h"
#include "engine/content/material.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_camera.h"
#include "script/bindings/bindings_modules.h"
#include "script/bindings/event_handle.h"
#include "script/bridge/bridge.h"

KEL_SCRIPT_VALUE_TYPE(engine::ColorBlock);
KEL_SCRIPT_VALUE_TYPE(kel::bindings::EventHandle<bool>);
KEL_SCRIPT_VALUE_TYPE(kel::bindings::EventHandle<std::string>);

namespace kel::bindings {

namespace {

using bridge::Binder;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

Vector3 v3(Vector2 v) { return {v.x, v.y, 0}; }

void bind_layout(Binder& b) {
  b.Class<RectTransform, engine::Transform>("engine.RectTransform")
      .field<&RectTransform::anchorMin>("anchorMin")
      .field<&RectTransform::anchorMax>("anchorMax")
      .field<&RectTransform::sizeDelta>("sizeDelta")
      .field<&RectTransform::pivot>("pivot")
      .property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::set_anchoredPosition)
      .property("anchoredPosition3D", &RectTransform::anchoredPosition3D, &RectTransform::set_anchoredPosition3D)
      .property("offsetMin", &RectTransform::offsetMin, &RectTransform::set_offsetMin)
      .property("offsetMax", &RectTransform::offsetMax, &RectTransform::set_offsetMax)
      .property("rect", &RectTransform::rect)
      .method("SetSizeWithCurrentAnchors",
              [](RectTransform& r, int axis, float size) {
                if (axis < 0 || axis > 1) throw std::invalid_argument("the axis is 0 (horizontal) or 1 (vertical)");
                r.SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
              })
      .method("SetInsetAndSizeFromParentEdge",
              [](RectTransform& r, int edge, float inset, float size) {
                if (edge < 0 || edge > 3) throw std::invalid_argument("the edge is 0 (left) to 3 (bottom)");
                r.SetInsetAndSizeFromParentEdge(static_cast<RectTransform::Edge>(edge), inset, size);
              })
      // The four corners (lower left, upper left, upper right, lower right) as four results.
      .method("GetWorldCorners",
              [](const RectTransform& r) {
                const auto c = r.GetWorldCorners();
                return std::make_tuple(v3(c[0]), v3(c[1]), v3(c[2]), v3(c[3]));
              })
      .method("GetLocalCorners", [](const RectTransform& r) {
        const auto c = r.GetLocalCorners();
        return std::make_tuple(v3(c[0]), v3(c[1]), v3(c[2]), v3(c[3]));
      });
  b.Enum<RectTransform::Axis>("engine.RectTransform.Axis", {{"Horizontal", RectTransform::Axis::Horizontal},
                                                            {"Vertical", RectTransform::Axis::Vertical}});
  b.Enum<RectTransform::Edge>("engine.RectTransform.Edge", {{"Left", RectTransform::Edge::Left},
                                                            {"Right", RectTransform::Edge::Right},
                                                            {"Top", RectTransform::Edge::Top},
                                                            {"Bottom", RectTransform::Edge::Bottom}});

  b.Class<engine::UICamera, engine::Behaviour>("engine.UICamera")
      .field<&engine::UICamera::backgroundColor>("backgroundColor")
      .field<&engine::UICamera::depth>("depth")
      .property("pixelRect", &engine::UICamera::pixelRect)
      .method<&engine::UICamera::ScreenToWorldPoint>("ScreenToWorldPoint")
      .method<&engine::UICamera::WorldToScreenPoint>("WorldToScreenPoint");

  // Out results come back as extra values: local ok, point = ...ScreenPointToLocalPointInRectangle(...)
  using U = engine::RectTransformUtility;
  b.Static("engine.RectTransformUtility")
      .function("ScreenPointToLocalPointInRectangle",
                [](const RectTransform& r, Vector2 screen, const engine::UICamera* camera) {
                  Vector2 local;
                  const bool ok = U::ScreenPointToLocalPointInRectangle(r, screen, camera, local);
                  return std::make_tuple(ok, local);
                })
      .function("ScreenPointToWorldPointInRectangle",
                [](const RectTransform& r, Vector2 screen, const engine::UICamera* camera) {
                  Vector3 world;
                  const bool ok = U::ScreenPointToWorldPointInRectangle(r, screen, camera, world);
                  return std::make_tuple(ok, world);
                })
      .function("RectangleContainsScreenPoint",
                [](const RectTransform& r, Vector2 screen, const engine::UICamera* camera) {
                  return U::RectangleContainsScreenPoint(r, screen, camera);
                })
      .function("WorldToScreenPoint",
                [](const engine::UICamera* camera, Vector3 world) { return U::WorldToScreenPoint(camera, world); })
      .function("PixelAdjustRect", [](const RectTransform& r) { return U::PixelAdjustRect(r); });

  b.Class<engine::Canvas, engine::Behaviour>("engine.Canvas")
      .field<&engine::Canvas::sortingOrder>("sortingOrder")
      .field<&engine::Canvas::overrideSorting>("overrideSorting")
      .field<&engine::Canvas::renderMode>("renderMode")
      .field<&engine::Canvas::scaleFactor>("scaleFactor")
      .field<&engine::Canvas::worldCamera>("worldCamera")
      .property("isRootCanvas", &engine::Canvas::isRootCanvas)
      .property("rootCanvas", [](engine::Canvas& c) { return c.rootCanvas(); });
  b.Enum<engine::RenderMode>("engine.RenderMode", {{"ScreenSpaceOverlay", engine::RenderMode::ScreenSpaceOverlay},
                                                   {"ScreenSpaceCamera", engine::RenderMode::ScreenSpaceCamera},
                                                   {"WorldSpace", engine::RenderMode::WorldSpace}});
  b.Class<engine::RectMask2D, engine::Behaviour>("engine.RectMask2D");
  b.Class<engine::Mask, engine::Behaviour>("engine.Mask").field<&engine::Mask::showMaskGraphic>("showMaskGraphic");
}

void bind_graphics(Binder& b) {
  b.Class<engine::Texture2D, engine::Asset>("engine.Texture2D")
      .property("width", &engine::Texture2D::width)
      .property("height", &engine::Texture2D::height)
      .method("GetPixel", [](const engine::Texture2D& t, int x, int y) {
        const engine::Color32 c = t.GetPixel(x, y);
        return engine::Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
      });
  b.Class<engine::Sprite, engine::Asset>("engine.Sprite")
      .property("texture", [](const engine::Sprite& s) { return s.texture(); })
      .field<&engine::Sprite::rect>("rect")
      .field<&engine::Sprite::pixelsPerUnit>("pixelsPerUnit")
      .field<&engine::Sprite::normalizedPivot>("pivot")
      .property("border", [](const engine::Sprite& s) {
        return engine::Color{s.border.left, s.border.bottom, s.border.right, s.border.top};
      });
  b.Class<engine::Material, engine::Asset>("engine.Material")
      .constructor([](std::optional<std::string> shader) {
        return std::make_shared<engine::Material>(shader.value_or("UI/Default"));
      })
      .field<&engine::Material::shaderName>("shaderName")
      .field<&engine::Material::color>("color");
  b.Class<engine::FontAsset, engine::Asset>("engine.FontAsset")
      .method("HasCharacter", [](const engine::FontAsset& f, int64_t cp) {
        return cp >= 0 && cp <= 0x10FFFF && f.HasCharacter(static_cast<char32_t>(cp));
      });

  b.Class<engine::Graphic, engine::Behaviour>("engine.Graphic")
      .property("color", &engine::Graphic::color, &engine::Graphic::set_color)
      .field<&engine::Graphic::raycastTarget>("raycastTarget")
      .property("material", &engine::Graphic::material,
                [](engine::Graphic& g, std::shared_ptr<engine::Material> m) { g.set_material(std::move(m)); })
      .property("rectTransform", &engine::Graphic::rectTransform)
      .property("canvas", &engine::Graphic::canvas)
      .property("canvasAlpha", &engine::Graphic::canvasAlpha, &engine::Graphic::set_canvasAlpha)
      .method<&engine::Graphic::SetVerticesDirty>("SetVerticesDirty")
      .method<&engine::Graphic::SetMaterialDirty>("SetMaterialDirty")
      .method<&engine::Graphic::SetAllDirty>("SetAllDirty")
      .method("CrossFadeAlpha", [](engine::Graphic& g, float alpha, float duration,
                                   bool ignore_time_scale) { g.CrossFadeAlpha(alpha, duration, ignore_time_scale); })
      .method("CrossFadeColor", [](engine::Graphic& g, engine::Color c, float duration, bool ignore_time_scale,
                                   bool use_alpha) { g.CrossFadeColor(c, duration, ignore_time_scale, use_alpha); });

  using engine::Image;
  b.Class<Image, engine::Graphic>("engine.Image")
      .property("sprite", &Image::sprite,
                [](Image& i, std::shared_ptr<engine::Sprite> s) { i.set_sprite(std::move(s)); })
      .property(
          "overrideSprite", [](const Image& i) { return i.overrideSprite; },
          [](Image& i, std::shared_ptr<engine::Sprite> s) {
            i.overrideSprite = std::move(s);
            i.SetAllDirty();
          })
      .property(
          "type", [](const Image& i) { return i.type; },
          [](Image& i, Image::Type t) {
            i.type = t;
            i.SetVerticesDirty();
          })
      .property(
          "fillAmount", [](const Image& i) { return i.fillAmount; },
          [](Image& i, float f) {
            i.fillAmount = f < 0 ? 0 : f > 1 ? 1 : f;
            i.SetVerticesDirty();
          })
      .property(
          "fillMethod", [](const Image& i) { return i.fillMethod; },
          [](Image& i, Image::FillMethod m) {
            i.fillMethod = m;
            i.SetVerticesDirty();
          })
      .field<&Image::fillOrigin>("fillOrigin")
      .field<&Image::fillClockwise>("fillClockwise")
      .field<&Image::fillCenter>("fillCenter")
      .field<&Image::preserveAspect>("preserveAspect")
      .field<&Image::pixelsPerUnitMultiplier>("pixelsPerUnitMultiplier")
      .field<&Image::alphaHitTestMinimumThreshold>("alphaHitTestMinimumThreshold")
      .property("hasBorder", &Image::hasBorder)
      .property("pixelsPerUnit", &Image::pixelsPerUnit)
      .method<&Image::SetNativeSize>("SetNativeSize");
  b.Enum<Image::Type>("engine.Image.Type", {{"Simple", Image::Type::Simple},
                                            {"Sliced", Image::Type::Sliced},
                                            {"Tiled", Image::Type::Tiled},
                                            {"Filled", Image::Type::Filled}});
  b.Enum<Image::FillMethod>("engine.Image.FillMethod", {{"Horizontal", Image::FillMethod::Horizontal},
                                                        {"Vertical", Image::FillMethod::Vertical},
                                                        {"Radial90", Image::FillMethod::Radial90},
                                                        {"Radial180", Image::FillMethod::Radial180},
                                                        {"Radial360", Image::FillMethod::Radial360}});

  using engine::Text;
  b.Class<Text, engine::Graphic>("engine.Text")
      .property("text", &Text::text, [](Text& t, std::string_view s) { t.set_text(s); })
      // An array of UTF-16 code units (a host array or a Lua table of integers), from `start`
      // (0 by default) for `length` entries (to the end by default).
      .method("SetCharArray",
              [](Text& t, const std::vector<int32_t>& units, std::optional<int> start, std::optional<int> length) {
                const int s = start.value_or(0);
                t.SetCharArray(std::span<const int32_t>(units), s, length.value_or(static_cast<int>(units.size()) - s));
              })
      .field<&Text::richText>("richText")
      .property(
          "alignment", [](const Text& t) { return t.alignment; },
          [](Text& t, engine::TextAnchor a) { t.alignment = a; })
      .field<&Text::horizontalOverflow>("horizontalOverflow")
      .field<&Text::verticalOverflow>("verticalOverflow")
      .field<&Text::fontSize>("fontSize")
      .field<&Text::font>("font")
      .property("preferredWidth", &Text::preferredWidth)
      .property("preferredHeight", &Text::preferredHeight);
  b.Enum<engine::TextAnchor>("engine.TextAnchor", {{"UpperLeft", engine::TextAnchor::UpperLeft},
                                                   {"UpperCenter", engine::TextAnchor::UpperCenter},
                                                   {"UpperRight", engine::TextAnchor::UpperRight},
                                                   {"MiddleLeft", engine::TextAnchor::MiddleLeft},
                                                   {"MiddleCenter", engine::TextAnchor::MiddleCenter},
                                                   {"MiddleRight", engine::TextAnchor::MiddleRight},
                                                   {"LowerLeft", engine::TextAnchor::LowerLeft},
                                                   {"LowerCenter", engine::TextAnchor::LowerCenter},
                                                   {"LowerRight", engine::TextAnchor::LowerRight}});
  b.Enum<engine::HorizontalWrapMode>("engine.HorizontalWrapMode", {{"Wrap", engine::HorizontalWrapMode::Wrap},
                                                                   {"Overflow", engine::HorizontalWrapMode::Overflow}});
  b.Enum<engine::VerticalWrapMode>("engine.VerticalWrapMode", {{"Truncate", engine::VerticalWrapMode::Truncate},
                                                               {"Overflow", engine::VerticalWrapMode::Overflow}});
  // The text renderer's UI text is the same label.
  lua_State* L = b.state();
  Binder::push_path(L, "engine.Text");
  Binder::push_path(L, "TMPro");
  lua_pushvalue(L, -2);
  lua_setfield(L, -2, "TextMeshProUGUI");
  lua_pop(L, 2);
}

void bind_controls(Binder& b) {
  bind_event_handle<>(b, "engine.Event");
  bind_event_handle<bool>(b, "engine.EventBool");
  bind_event_handle<Vector2>(b, "engine.EventVector2");

  using engine::ColorBlock;
  b.Class<ColorBlock>("engine.ColorBlock")
      .constructor([] { return ColorBlock{}; })
      .field<&ColorBlock::normalColor>("normalColor")
      .field<&ColorBlock::highlightedColor>("highlightedColor")
      .field<&ColorBlock::pressedColor>("pressedColor")
      .field<&ColorBlock::selectedColor>("selectedColor")
      .field<&ColorBlock::disabledColor>("disabledColor")
      .field<&ColorBlock::colorMultiplier>("colorMultiplier")
      .field<&ColorBlock::fadeDuration>("fadeDuration");

  using engine::Selectable;
  b.Class<Selectable, engine::Behaviour>("engine.Selectable")
      .property("interactable", &Selectable::interactable, &Selectable::set_interactable)
      .method<&Selectable::IsInteractable>("IsInteractable")
      .field<&Selectable::transition>("transition")
      .field<&Selectable::colors>("colors")
      .field<&Selectable::targetGraphic>("targetGraphic");
  b.Enum<Selectable::Transition>("engine.Selectable.Transition", {{"None", Selectable::Transition::None},
                                                                  {"ColorTint", Selectable::Transition::ColorTint}});

  b.Class<engine::Button, Selectable>("engine.Button").property("onClick", [](engine::Button& button) {
    return EventHandle<>(button, button.onClick());
  });

  using engine::Toggle;
  b.Class<Toggle, Selectable>("engine.Toggle")
      .property("isOn", &Toggle::isOn, &Toggle::set_isOn)
      .method<&Toggle::SetIsOnWithoutNotify>("SetIsOnWithoutNotify")
      .field<&Toggle::graphic>("graphic")
      .property(
          "group", [](const Toggle& t) { return t.group.get(); },
          [](Toggle& t, engine::ToggleGroup* g) { t.set_group(g); })
      .property("onValueChanged", [](Toggle& t) { return EventHandle<bool>(t, t.onValueChanged()); });
  b.Class<engine::ToggleGroup, engine::Behaviour>("engine.ToggleGroup")
      .field<&engine::ToggleGroup::allowSwitchOff>("allowSwitchOff")
      .method<&engine::ToggleGroup::AnyTogglesOn>("AnyTogglesOn")
      .method("SetAllTogglesOff",
              [](engine::ToggleGroup& g, std::optional<bool> notify) { g.SetAllTogglesOff(notify.value_or(true)); });

  using engine::ScrollRect;
  b.Class<ScrollRect, engine::Behaviour>("engine.ScrollRect")
      .field<&ScrollRect::content>("content")
      .field<&ScrollRect::viewport>("viewport")
      .field<&ScrollRect::horizontal>("horizontal")
      .field<&ScrollRect::vertical>("vertical")
      .field<&ScrollRect::movementType>("movementType")
      .field<&ScrollRect::scrollSensitivity>("scrollSensitivity")
      .property("normalizedPosition", &ScrollRect::normalizedPosition, &ScrollRect::set_normalizedPosition)
      .property("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition,
                &ScrollRect::set_horizontalNormalizedPosition)
      .property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
                &ScrollRect::set_verticalNormalizedPosition)
      .method<&ScrollRect::StopMovement>("StopMovement")
      .property("onValueChanged", [](ScrollRect& s) { return EventHandle<Vector2>(s, s.onValueChanged()); });
  b.Enum<ScrollRect::MovementType>("engine.ScrollRect.MovementType",
                                   {{"Unrestricted", ScrollRect::MovementType::Unrestricted},
                                    {"Elastic", ScrollRect::MovementType::Elastic},
                                    {"Clamped", ScrollRect::MovementType::Clamped}});

  b.Class<engine::EventSystem, engine::Behaviour>("engine.EventSystem")
      .static_property("current", [] { return engine::EventSystem::current(); })
      .method<&engine::EventSystem::IsPointerOverGameObject>("IsPointerOverGameObject")
      .property("currentSelectedGameObject", &engine::EventSystem::currentSelectedGameObject)
      .method("SetSelectedGameObject",
              [](engine::EventSystem& es, engine::GameObject* go) { es.SetSelectedGameObject(go); })
      .field<&engine::EventSystem::pixelDragThreshold>("pixelDragThreshold");
}

// The single-line text entry; its events hand listeners the text.
void bind_text_entry(Binder& b) {
  bind_event_handle<std::string>(b, "engine.EventString");
  using engine::InputField;
  b.Class<InputField, engine::Selectable>("engine.InputField")
      .property("text", &InputField::text, [](InputField& f, std::string_view s) { f.set_text(s); })
      .method("SetTextWithoutNotify", [](InputField& f, std::string_view s) { f.SetTextWithoutNotify(s); })
      .property("caretPosition", &InputField::caretPosition, &InputField::set_caretPosition)
      .property("length", &InputField::length)
      .property("isFocused", &InputField::isFocused)
      .field<&InputField::textComponent>("textComponent")
      .field<&InputField::placeholder>("placeholder")
      .property(
          "characterLimit", [](const InputField& f) { return f.characterLimit; },
          [](InputField& f, int32_t limit) {
            if (limit < 0) throw std::invalid_argument("characterLimit is 0 (none) or more");
            f.characterLimit = limit;
            if (limit > 0 && f.length() > limit) f.set_text(f.text());  // cut to the new limit
          })
      .field<&InputField::inputType>("inputType")
      .property(
          "asteriskChar",
          [](const InputField& f) {
            std::string s;
            engine::append_utf8(s, f.asteriskChar);
            return s;
          },
          [](InputField& f, std::string_view s) {
            size_t i = 0;
            const char32_t c = s.empty() ? 0 : engine::next_utf8(s, i);
            if (i != s.size() || !InputField::accepts(c)) {
              throw std::invalid_argument("asteriskChar is one printable character");
            }
            f.asteriskChar = c;
          })
      .field<&InputField::caretBlinkRate>("caretBlinkRate")
      .field<&InputField::caretColor>("caretColor")
      .field<&InputField::readOnly>("readOnly")
      .method<&InputField::ActivateInputField>("ActivateInputField")
      .method<&InputField::DeactivateInputField>("DeactivateInputField")
      .property("onValueChanged", [](InputField& f) { return EventHandle<std::string>(f, f.onValueChanged()); })
      .property("onSubmit", [](InputField& f) { return EventHandle<std::string>(f, f.onSubmit()); })
      .property("onEndEdit", [](InputField& f) { return EventHandle<std::string>(f, f.onEndEdit()); });
  b.Enum<InputField::InputType>("engine.InputField.InputType", {{"Standard", InputField::InputType::Standard},
                                                                {"AutoCorrect", InputField::InputType::AutoCorrect},
                                                                {"Password", InputField::InputType::Password}});
}

}  // namespace

void BindUi(Binder& b) {
  bind_layout(b);
  bind_graphics(b);
  bind_controls(b);
  bind_text_entry(b);
}

}  // namespace kel::bindings
