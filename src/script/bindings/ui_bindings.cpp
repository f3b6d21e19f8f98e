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

// Registers the UI classes and enums with the script bridge, one Binder passing through four steps
// that BindUi runs in order. Each entry pairs a script name and help text with a member pointer or
// a small lambda; the lambdas convert values, check ranges, turn out-parameters into extra results
// or ask for a redraw after a write. Events reach scripts as EventHandle objects, built on each
// read from the owning control and its C++ event. Base classes are registered before the classes
// that name them, so Graphic precedes Image and Text, and Selectable precedes Button, Toggle and
// InputField. Bad arguments found here raise std::invalid_argument before anything is changed.
KEL_SCRIPT_VALUE_TYPE(engine::ColorBlock);
// One handle type for each event payload used below: bool for toggles, Vector2 for the scroll view
// and std::string for the text entry. An event with a new payload type needs its own line here as
// well as a bind_event_handle call.
KEL_SCRIPT_VALUE_TYPE(kel::bindings::EventHandle<bool>);
KEL_SCRIPT_VALUE_TYPE(kel::bindings::EventHandle<engine::Vector2>);
KEL_SCRIPT_VALUE_TYPE(kel::bindings::EventHandle<std::string>);

namespace kel::bindings {

namespace {

using bridge::Binder;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// Widens a flat corner to the three-part vector that scripts get, with z at 0, so (2, 5) becomes
// (2, 5, 0).
Vector3 v3(Vector2 v) { return {v.x, v.y, 0}; }

// Registers what places and clips things: rectangles, the camera, point conversions, canvases and
// masks. Nothing here keeps state; everything goes into the binder.
void bind_layout(Binder& b) {
  // The second template argument names the base class, so a rectangle also counts as a Transform.
  // The entries given as field are plain members that scripts read and write directly, while the
  // position and offset properties go through getter and setter pairs, because they are worked out
  // from the anchors, size and pivot. The rect property has a getter alone and so cannot be
  // assigned.
  b.Class<RectTransform, engine::Transform>("engine.RectTransform",
                                            "A UI object's rectangle: anchors in its parent, a pivot, a position and a "
                                            "size in UI units (a cell is 1 wide and 2 high).")
      .field<&RectTransform::anchorMin>("anchorMin", "The lower-left anchor, as fractions of the parent's rectangle.")
      .field<&RectTransform::anchorMax>("anchorMax", "The upper-right anchor, as fractions of the parent's rectangle.")
      .field<&RectTransform::sizeDelta>("sizeDelta", "The size beyond the anchors' distance.")
      .field<&RectTransform::pivot>("pivot", "The pivot, as fractions of its own rectangle.")
      .property("anchoredPosition", "The pivot's position relative to the anchors.", &RectTransform::anchoredPosition,
                &RectTransform::set_anchoredPosition)
      .property("anchoredPosition3D", "The pivot's position relative to the anchors, with z.",
                &RectTransform::anchoredPosition3D, &RectTransform::set_anchoredPosition3D)
      .property("offsetMin", "The lower-left corner relative to the lower-left anchor.", &RectTransform::offsetMin,
                &RectTransform::set_offsetMin)
      .property("offsetMax", "The upper-right corner relative to the upper-right anchor.", &RectTransform::offsetMax,
                &RectTransform::set_offsetMax)
      .property("rect", "The rectangle in its own space.", &RectTransform::rect)
      .method("SetSizeWithCurrentAnchors",
              {"Sets the size along an axis (0 horizontal, 1 vertical), keeping the anchors.", "axis, size"},
              [](RectTransform& r, int axis, float size) {
                // A script hands over a plain number, and a cast to an enum does not check its
                // range, so the check has to come first. An axis of 2 or -1 stops here with an
                // error and leaves the rectangle as it was.
                if (axis < 0 || axis > 1) throw std::invalid_argument("the axis is 0 (horizontal) or 1 (vertical)");
                // The cast relies on Axis::Horizontal being 0 and Axis::Vertical being 1, as the
                // help text and the error message promise. Renumbering the C++ enum would silently
                // swap or break the meaning for scripts that pass numbers.
                r.SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
              })
      .method("SetInsetAndSizeFromParentEdge",
              {"Places it at an inset from a parent edge (0 left, 1 right, 2 top, 3 bottom) with a size.",
               "edge, inset, size"},
              [](RectTransform& r, int edge, float inset, float size) {
                // Same guard as for the axis, with four edges: 0 to 3 pass, and 4 is refused
                // before the cast can make an Edge value that has no name.
                if (edge < 0 || edge > 3) throw std::invalid_argument("the edge is 0 (left) to 3 (bottom)");
                // The numbers in the help text have to stay equal to the C++ Edge values, since
                // the cast carries them over unchanged: 2 has to be Top and 3 Bottom.
                r.SetInsetAndSizeFromParentEdge(static_cast<RectTransform::Edge>(edge), inset, size);
              })
      // The four corners (lower left, upper left, upper right, lower right) as four results.
      .method("GetWorldCorners", "The four corners in world space: lower left, upper left, upper right, lower right.",
              [](const RectTransform& r) {
                // The corners are fetched once and then indexed, so the four results come from one
                // calculation and belong to the same state of the rectangle.
                const auto c = r.GetWorldCorners();
                // The tuple becomes four separate results in Lua and not a table, so a script
                // writes local a, b, c, d = r:GetWorldCorners(). The index order is part of what
                // scripts rely on: 0 and 2 are opposite corners, lower left and upper right.
                return std::make_tuple(v3(c[0]), v3(c[1]), v3(c[2]), v3(c[3]));
              })
      .method("GetLocalCorners", "The four corners in its own space: lower left, upper left, upper right, lower right.",
              [](const RectTransform& r) {
                // Works like GetWorldCorners, with the same order and the same four results, but
                // the values are in the rectangle's own space.
                const auto c = r.GetLocalCorners();
                return std::make_tuple(v3(c[0]), v3(c[1]), v3(c[2]), v3(c[3]));
              });
  // Gives scripts names for the two axes. The method itself takes an int and admits 0 and 1, so a
  // further axis would need an entry here and a wider check there.
  b.Enum<RectTransform::Axis>(
      "engine.RectTransform.Axis", "The axes of SetSizeWithCurrentAnchors.",
      {{"Horizontal", RectTransform::Axis::Horizontal}, {"Vertical", RectTransform::Axis::Vertical}});
  // Names for the parent edges. An added edge has to be entered here and also let through by the 0
  // to 3 check in SetInsetAndSizeFromParentEdge.
  b.Enum<RectTransform::Edge>("engine.RectTransform.Edge", "The parent edges of SetInsetAndSizeFromParentEdge.",
                              {{"Left", RectTransform::Edge::Left},
                               {"Right", RectTransform::Edge::Right},
                               {"Top", RectTransform::Edge::Top},
                               {"Bottom", RectTransform::Edge::Bottom}});

  // The two conversions are bound straight from their member functions, with no lambda between, so
  // their C++ signatures are also their script signatures. The pixelRect property has no setter.
  b.Class<engine::UICamera, engine::Behaviour>("engine.UICamera",
                                               "The UI camera: turns screen points into world points and back.")
      .field<&engine::UICamera::backgroundColor>("backgroundColor", "The colour behind everything.")
      .field<&engine::UICamera::depth>("depth", "The drawing order among cameras.")
      .property("pixelRect", "The part of the screen it draws, in screen units.", &engine::UICamera::pixelRect)
      .method<&engine::UICamera::ScreenToWorldPoint>("ScreenToWorldPoint",
                                                     {"The world point of a screen point.", "point"})
      .method<&engine::UICamera::WorldToScreenPoint>("WorldToScreenPoint",
                                                     {"The screen point of a world point.", "point"});

  // Out results come back as extra values: local ok, point = ...ScreenPointToLocalPointInRectangle(...)
  using U = engine::RectTransformUtility;
  // These functions belong to no object, so the rectangle comes as the first argument. It is taken
  // by reference, but the camera as a pointer that is handed on unchanged, which leaves the
  // meaning of a null camera to RectTransformUtility.
  b.Static("engine.RectTransformUtility", "Conversions between screen points and UI rectangles.")
      .function("ScreenPointToLocalPointInRectangle",
                {"Whether a screen point falls in the rectangle's plane, and the point in the rectangle's own space.",
                 "rect, screenPoint, camera"},
                [](const RectTransform& r, Vector2 screen, const engine::UICamera* camera) {
                  // The C++ function writes its point into a reference, which Lua has no
                  // counterpart for. A local variable takes the value and then travels back as the
                  // second result.
                  Vector2 local;
                  const bool ok = U::ScreenPointToLocalPointInRectangle(r, screen, camera, local);
                  // The point is returned even when ok is false, so a script has to test the first
                  // result before it uses the second.
                  return std::make_tuple(ok, local);
                })
      .function("ScreenPointToWorldPointInRectangle",
                {"Whether a screen point falls in the rectangle's plane, and the point in world space.",
                 "rect, screenPoint, camera"},
                [](const RectTransform& r, Vector2 screen, const engine::UICamera* camera) {
                  // The same pattern as the local conversion, but the point has three parts
                  // because it lies in world space.
                  Vector3 world;
                  const bool ok = U::ScreenPointToWorldPointInRectangle(r, screen, camera, world);
                  return std::make_tuple(ok, world);
                })
      .function("RectangleContainsScreenPoint",
                {"Whether a screen point lies inside the rectangle.", "rect, screenPoint, camera"},
                [](const RectTransform& r, Vector2 screen, const engine::UICamera* camera) {
                  // There is no out value here, so the answer is a single boolean and needs no
                  // tuple.
                  return U::RectangleContainsScreenPoint(r, screen, camera);
                })
      .function("WorldToScreenPoint", {"The screen point of a world point.", "camera, worldPoint"},
                [](const engine::UICamera* camera, Vector3 world) { return U::WorldToScreenPoint(camera, world); })
      .function("PixelAdjustRect", {"The rectangle snapped to whole cells.", "rect"},
                [](const RectTransform& r) { return U::PixelAdjustRect(r); });

  // The sorting, mode, scale and camera entries write the canvas members directly. Where a canvas
  // stands in the tree can be read but not set from here: isRootCanvas and rootCanvas have getters
  // alone.
  b.Class<engine::Canvas, engine::Behaviour>("engine.Canvas", "A canvas: the root of a UI tree drawn in one order.")
      .field<&engine::Canvas::sortingOrder>("sortingOrder", "The order among canvases (higher draws later).")
      .field<&engine::Canvas::overrideSorting>("overrideSorting", "Whether a nested canvas uses its own sortingOrder.")
      .field<&engine::Canvas::renderMode>("renderMode", "How it is drawn (an engine.RenderMode value).")
      .field<&engine::Canvas::scaleFactor>("scaleFactor", "The scale of its UI units.")
      .field<&engine::Canvas::worldCamera>("worldCamera", "The camera of a ScreenSpaceCamera canvas.")
      .property("isRootCanvas", "Whether no canvas is above it.", &engine::Canvas::isRootCanvas)
      .property("rootCanvas", "The top canvas above it (itself for a root).",
                [](engine::Canvas& c) { return c.rootCanvas(); });
  // The values for the renderMode field of a canvas. The worldCamera field belongs to the
  // ScreenSpaceCamera mode.
  b.Enum<engine::RenderMode>("engine.RenderMode",
                             "How a canvas is placed: over the screen, before a camera or in the world.",
                             {{"ScreenSpaceOverlay", engine::RenderMode::ScreenSpaceOverlay},
                              {"ScreenSpaceCamera", engine::RenderMode::ScreenSpaceCamera},
                              {"WorldSpace", engine::RenderMode::WorldSpace}});
  // Registered without members of its own: what a script can do with it comes from Behaviour, and
  // the class name is what it needs to refer to the mask.
  b.Class<engine::RectMask2D, engine::Behaviour>("engine.RectMask2D", "Clips its children to its rectangle.");
  // Differs from RectMask2D in that it clips to a graphic and not to a plain rectangle, hence the
  // extra switch for whether that graphic is itself visible.
  b.Class<engine::Mask, engine::Behaviour>("engine.Mask", "Clips its children to its graphic.")
      .field<&engine::Mask::showMaskGraphic>("showMaskGraphic", "Whether the masking graphic shows itself.");
}

// Registers the assets first (textures, sprites, materials, fonts), then Graphic, and then the two
// graphics derived from it, Image and Text.
void bind_graphics(Binder& b) {
  // Read access alone: the size and single pixels can be asked for, and no entry here changes the
  // texture.
  b.Class<engine::Texture2D, engine::Asset>("engine.Texture2D", "A texture: pixels of colour.")
      .property("width", "The width in pixels.", &engine::Texture2D::width)
      .property("height", "The height in pixels.", &engine::Texture2D::height)
      .method("GetPixel", {"The colour of a pixel.", "x, y"}, [](const engine::Texture2D& t, int x, int y) {
        // The engine gives a pixel as a Color32, with channels from 0 to 255, while the other
        // colours scripts meet here are engine::Color values with channels from 0 to 1.
        const engine::Color32 c = t.GetPixel(x, y);
        // Dividing by 255.0f maps 0 to 0, 51 to 0.2 and 255 to 1. The float divisor matters:
        // dividing by an integer 255 would turn each channel below 255 into 0.
        return engine::Color{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
      });
  // The script name pivot stands for the C++ member normalizedPivot, so the value is a fraction of
  // the sprite's rectangle: (0.5, 0.5) is its centre, whatever its size in pixels.
  b.Class<engine::Sprite, engine::Asset>("engine.Sprite", "A rectangle of a texture, drawn by images.")
      .property("texture", "Its texture.", [](const engine::Sprite& s) { return s.texture(); })
      .field<&engine::Sprite::rect>("rect", "Its rectangle in the texture, in pixels.")
      .field<&engine::Sprite::pixelsPerUnit>("pixelsPerUnit", "Pixels per UI unit.")
      .field<&engine::Sprite::normalizedPivot>("pivot", "The pivot, as fractions of its rectangle.")
      .property("border", "The nine-slice borders in pixels, as a colour's fields: r left, g bottom, b right, a top.",
                [](const engine::Sprite& s) {
                  // A colour serves here as a plain carrier of four numbers. Borders of left 4,
                  // bottom 2, right 6 and top 3 arrive as r 4, g 2, b 6, a 3; they are pixels, so
                  // they are not limited to 0 to 1. There is no setter, so changing the returned
                  // value does not alter the sprite.
                  return engine::Color{s.border.left, s.border.bottom, s.border.right, s.border.top};
                });
  // The one asset class here that scripts can create themselves, through its constructor entry.
  b.Class<engine::Material, engine::Asset>("engine.Material", "A material: a shader by name and a colour.")
      .constructor({"A material of a shader (\"UI/Default\" by default).", "shader"},
                   [](std::optional<std::string> shader) {
                     // Leaving the argument out, or passing nil, selects UI/Default. The material
                     // is made as a shared pointer, the same form that the material property of
                     // Graphic takes, so a script and a graphic can both hold it.
                     return std::make_shared<engine::Material>(shader.value_or("UI/Default"));
                   })
      .field<&engine::Material::shaderName>("shaderName", "The shader's name.")
      .field<&engine::Material::color>("color", "The colour it tints with.");
  // Lets a script find out whether a character can be shown before it puts it in a label.
  b.Class<engine::FontAsset, engine::Asset>("engine.FontAsset", "A font asset: the glyphs a text can show.")
      .method("HasCharacter", {"Whether the font has a glyph for a code point.", "codePoint"},
              [](const engine::FontAsset& f, int64_t cp) {
                // The range check runs before the cast and guards it through the short circuit.
                // Lua integers have 64 bits and char32_t has 32, so without the check 0x100000041
                // would shrink to 0x41 and be answered as the letter A. Values below 0 or above
                // 0x10FFFF, the last Unicode code point, give false and no error.
                return cp >= 0 && cp <= 0x10FFFF && f.HasCharacter(static_cast<char32_t>(cp));
              });

  // The common base of Image and Text, so the entries here serve both. Colour, material and canvas
  // alpha are written through setters. The three dirty methods are requests for later rebuilding,
  // and the property setters of Image below use them too.
  b.Class<engine::Graphic, engine::Behaviour>("engine.Graphic",
                                              "A UI element that draws: colour, material and hit tests.")
      .property("color", "The colour (for images a tint, for text the glyphs' colour).", &engine::Graphic::color,
                &engine::Graphic::set_color)
      .field<&engine::Graphic::raycastTarget>("raycastTarget", "Whether pointer events hit it.")
      .property("material", "The material, or nil for the default.", &engine::Graphic::material,
                [](engine::Graphic& g, std::shared_ptr<engine::Material> m) { g.set_material(std::move(m)); })
      .property("rectTransform", "Its rectangle transform.", &engine::Graphic::rectTransform)
      .property("canvas", "The canvas it draws on.", &engine::Graphic::canvas)
      .property("canvasAlpha", "The alpha its canvas group gives it.", &engine::Graphic::canvasAlpha,
                &engine::Graphic::set_canvasAlpha)
      .method<&engine::Graphic::SetVerticesDirty>("SetVerticesDirty", "Asks for its mesh to be built again.")
      .method<&engine::Graphic::SetMaterialDirty>("SetMaterialDirty", "Asks for its material to be applied again.")
      .method<&engine::Graphic::SetAllDirty>("SetAllDirty", "Asks for its mesh and material to be built again.")
      .method("CrossFadeAlpha",
              {"Fades its alpha to a value over duration seconds.", "alpha, duration, ignoreTimeScale"},
              [](engine::Graphic& g, float alpha, float duration, bool ignore_time_scale) {
                // Passes the three values on in the same order. None of them is a std::optional,
                // unlike the arguments with defaults elsewhere in these bindings.
                g.CrossFadeAlpha(alpha, duration, ignore_time_scale);
              })
      .method("CrossFadeColor",
              {"Fades its colour to a value over duration seconds.", "color, duration, ignoreTimeScale, useAlpha"},
              [](engine::Graphic& g, engine::Color c, float duration, bool ignore_time_scale, bool use_alpha) {
                // The last flag decides whether the fade covers the alpha of the colour too, apart
                // from ignore_time_scale, which concerns the clock. Both are booleans, so swapping
                // them would still compile.
                g.CrossFadeColor(c, duration, ignore_time_scale, use_alpha);
              });

  using engine::Image;
  // Several properties below wrap a public C++ member in a setter of their own. Writing the member
  // alone would leave the mesh that was already built on screen, so the setter stores the value
  // and then marks the image dirty.
  b.Class<Image, engine::Graphic>("engine.Image", "An image: a sprite drawn simple, nine-sliced, tiled or filled.")
      .property("sprite", "The sprite it draws.", &Image::sprite,
                [](Image& i, std::shared_ptr<engine::Sprite> s) { i.set_sprite(std::move(s)); })
      .property(
          "overrideSprite", "A sprite drawn instead of sprite, or nil.",
          [](const Image& i) { return i.overrideSprite; },
          [](Image& i, std::shared_ptr<engine::Sprite> s) {
            // The value is stored before the rebuild is asked for, so that a rebuild finds the new
            // sprite. A nil from the script clears the override, and the image goes back to its
            // sprite property.
            i.overrideSprite = std::move(s);
            // Both mesh and material are marked, because another sprite can have another rectangle
            // and can also come from another texture.
            i.SetAllDirty();
          })
      .property(
          "type", "How the sprite is drawn (an engine.Image.Type value).", [](const Image& i) { return i.type; },
          [](Image& i, Image::Type t) {
            i.type = t;
            // The mesh alone is marked: the drawing type changes how the sprite is cut into
            // shapes, not which material or texture it uses.
            i.SetVerticesDirty();
          })
      .property(
          "fillAmount", "How much of a filled image shows, 0 to 1 (clamped).",
          [](const Image& i) { return i.fillAmount; },
          [](Image& i, float f) {
            // Clamps to the range 0 to 1 without raising an error: -0.5 is stored as 0, 1.7 as 1,
            // and 0.25 stays as it is. A script that animates past the end therefore reads back 1.
            i.fillAmount = f < 0 ? 0 : f > 1 ? 1 : f;
            i.SetVerticesDirty();
          })
      .property(
          "fillMethod", "How a filled image fills (an engine.Image.FillMethod value).",
          [](const Image& i) { return i.fillMethod; },
          [](Image& i, Image::FillMethod m) {
            i.fillMethod = m;
            // The fill method shapes the mesh, so the material can stay as it is.
            i.SetVerticesDirty();
          })
      .field<&Image::fillOrigin>("fillOrigin", "Where the fill starts.")
      .field<&Image::fillClockwise>("fillClockwise", "Whether a radial fill runs clockwise.")
      .field<&Image::fillCenter>("fillCenter", "Whether a sliced image draws its centre.")
      .field<&Image::preserveAspect>("preserveAspect", "Whether the sprite keeps its aspect.")
      .field<&Image::pixelsPerUnitMultiplier>("pixelsPerUnitMultiplier",
                                              "A multiplier of the sprite's pixels per unit.")
      .field<&Image::alphaHitTestMinimumThreshold>("alphaHitTestMinimumThreshold",
                                                   "The alpha below which a pointer does not hit the image.")
      .property("hasBorder", "Whether the sprite has nine-slice borders.", &Image::hasBorder)
      .property("pixelsPerUnit", "The sprite's pixels per unit times the multiplier.", &Image::pixelsPerUnit)
      .method<&Image::SetNativeSize>("SetNativeSize", "Sizes the image to its sprite.");
  // The values of the type property. The fill settings of an image concern the Filled entry, and
  // fillCenter concerns Sliced.
  b.Enum<Image::Type>("engine.Image.Type", "How an image draws its sprite.",
                      {{"Simple", Image::Type::Simple},
                       {"Sliced", Image::Type::Sliced},
                       {"Tiled", Image::Type::Tiled},
                       {"Filled", Image::Type::Filled}});
  // The values of the fillMethod property: two straight fills and three radial ones.
  b.Enum<Image::FillMethod>("engine.Image.FillMethod", "How a filled image fills.",
                            {{"Horizontal", Image::FillMethod::Horizontal},
                             {"Vertical", Image::FillMethod::Vertical},
                             {"Radial90", Image::FillMethod::Radial90},
                             {"Radial180", Image::FillMethod::Radial180},
                             {"Radial360", Image::FillMethod::Radial360}});

  using engine::Text;
  // The text goes in through set_text and not into a member, so the label learns of each change.
  // preferredWidth and preferredHeight are calculated by getters and cannot be set.
  b.Class<Text, engine::Graphic>("engine.Text",
                                 "A text label: monospaced glyphs, one per cell, with <color=#RRGGBB> tags.")
      .property("text", "The text.", &Text::text, [](Text& t, std::string_view s) { t.set_text(s); })
      // An array of UTF-16 code units (a host array or a Lua table of integers), from `start`
      // (0 by default) for `length` entries (to the end by default).
      .method("SetCharArray",
              {"Sets the text from UTF-16 code units (a host array or a table of integers), from start (0) for length "
               "units (to the end).",
               "units, start, length"},
              [](Text& t, const std::vector<int32_t>& units, std::optional<int> start, std::optional<int> length) {
                // An omitted start means 0, the first unit. Positions count from 0 here, even when
                // the units come from a Lua table, whose own indices start at 1.
                const int s = start.value_or(0);
                // An omitted length means the rest of the array: with 5 units and start 2 it is 5
                // - 2 = 3. The size is cast to int before the subtraction, so the sum is done with
                // signed numbers. Lengths count UTF-16 units and not characters, so a character
                // above U+FFFF takes two of them. The span refers to the caller's vector and is
                // valid just for this call.
                t.SetCharArray(std::span<const int32_t>(units), s, length.value_or(static_cast<int>(units.size()) - s));
              })
      .field<&Text::richText>("richText", "Whether colour tags are read.")
      .property(
          "alignment", "Where the text sits in its rectangle (an engine.TextAnchor value).",
          [](const Text& t) { return t.alignment; }, [](Text& t, engine::TextAnchor a) { t.alignment = a; })
      .field<&Text::horizontalOverflow>("horizontalOverflow", "Whether long lines wrap or overflow.")
      .field<&Text::verticalOverflow>("verticalOverflow", "Whether text below the rectangle is cut or overflows.")
      .field<&Text::fontSize>("fontSize", "The font size.")
      .field<&Text::font>("font", "The font asset.")
      .property("preferredWidth", "The width the text needs.", &Text::preferredWidth)
      .property("preferredHeight", "The height the text needs.", &Text::preferredHeight);
  // Nine positions, made of three rows (Upper, Middle, Lower) and three columns (Left, Center,
  // Right), for the alignment property.
  b.Enum<engine::TextAnchor>("engine.TextAnchor", "Where a text sits in its rectangle.",
                             {{"UpperLeft", engine::TextAnchor::UpperLeft},
                              {"UpperCenter", engine::TextAnchor::UpperCenter},
                              {"UpperRight", engine::TextAnchor::UpperRight},
                              {"MiddleLeft", engine::TextAnchor::MiddleLeft},
                              {"MiddleCenter", engine::TextAnchor::MiddleCenter},
                              {"MiddleRight", engine::TextAnchor::MiddleRight},
                              {"LowerLeft", engine::TextAnchor::LowerLeft},
                              {"LowerCenter", engine::TextAnchor::LowerCenter},
                              {"LowerRight", engine::TextAnchor::LowerRight}});
  // The values of horizontalOverflow. It has its own enum, separate from the vertical one,
  // although both have an entry called Overflow.
  b.Enum<engine::HorizontalWrapMode>(
      "engine.HorizontalWrapMode", "Whether long lines wrap or overflow.",
      {{"Wrap", engine::HorizontalWrapMode::Wrap}, {"Overflow", engine::HorizontalWrapMode::Overflow}});
  // The values of verticalOverflow: Truncate drops what does not fit in the height, Overflow lets
  // it run on below.
  b.Enum<engine::VerticalWrapMode>(
      "engine.VerticalWrapMode", "Whether text below the rectangle is cut or overflows.",
      {{"Truncate", engine::VerticalWrapMode::Truncate}, {"Overflow", engine::VerticalWrapMode::Overflow}});
  // Comes after engine.Text is registered, because the alias points at that name. It adds a second
  // name and no second class, so a member added to engine.Text is there under both.
  b.Alias("TMPro.TextMeshProUGUI", "engine.Text", "The text renderer's UI text: the same label as engine.Text.");
}

// Registers the event handles first, then the colour block and Selectable, and then the controls
// that build on them.
void bind_controls(Binder& b) {
  // The empty argument list is for events that carry no value, such as the onClick of a button.
  // The handle classes are registered ahead of the properties below that return them.
  bind_event_handle<>(b, "engine.Event");
  // For listeners that receive one boolean, as onValueChanged of a toggle does.
  bind_event_handle<bool>(b, "engine.EventBool");
  // For listeners that receive a position, as onValueChanged of a scroll view does.
  bind_event_handle<Vector2>(b, "engine.EventVector2");

  using engine::ColorBlock;
  // Has no base class, since it is plain data and no component. A script can make one with the
  // default colours, change some of them and assign the result to the colors field of a
  // selectable.
  b.Class<ColorBlock>("engine.ColorBlock", "The colours of a selectable in each state.")
      .constructor("The default colours.", [] { return ColorBlock{}; })
      .field<&ColorBlock::normalColor>("normalColor", "The colour when nothing happens.")
      .field<&ColorBlock::highlightedColor>("highlightedColor", "The colour under the pointer.")
      .field<&ColorBlock::pressedColor>("pressedColor", "The colour while pressed.")
      .field<&ColorBlock::selectedColor>("selectedColor", "The colour when selected.")
      .field<&ColorBlock::disabledColor>("disabledColor", "The colour when not interactable.")
      .field<&ColorBlock::colorMultiplier>("colorMultiplier", "A multiplier of every colour.")
      .field<&ColorBlock::fadeDuration>("fadeDuration", "Seconds a colour change takes.");

  using engine::Selectable;
  // The interactable property is the control's own switch, while IsInteractable also takes its
  // canvas groups into account. A control can thus have interactable true and still refuse input,
  // so scripts that want to know whether it reacts should call the method.
  b.Class<Selectable, engine::Behaviour>("engine.Selectable",
                                         "A UI control that takes pointer input and tints its graphic by state.")
      .property("interactable", "Whether it takes input.", &Selectable::interactable, &Selectable::set_interactable)
      .method<&Selectable::IsInteractable>("IsInteractable", "Whether it takes input, its canvas groups allowing.")
      .field<&Selectable::transition>("transition", "How it shows its state (an engine.Selectable.Transition value).")
      .field<&Selectable::colors>("colors", "Its colours by state.")
      .field<&Selectable::targetGraphic>("targetGraphic", "The graphic it tints.");
  // The values of the transition field. With None the colours in the colour block are not used for
  // tinting.
  b.Enum<Selectable::Transition>(
      "engine.Selectable.Transition", "How a selectable shows its state.",
      {{"None", Selectable::Transition::None}, {"ColorTint", Selectable::Transition::ColorTint}});

  // Reading onClick wraps the button and its event in a new handle. The property has no setter, so
  // a script adds its listeners through the handle and cannot replace the event itself.
  b.Class<engine::Button, Selectable>("engine.Button", "A button: raises onClick when clicked.")
      .property("onClick", "Raised when the button is clicked.",
                [](engine::Button& button) { return EventHandle<>(button, button.onClick()); });

  using engine::Toggle;
  // There are two ways to change the state: assigning isOn raises onValueChanged, and
  // SetIsOnWithoutNotify does not. The second is for a script that brings a toggle in line with
  // its own data and would otherwise call itself through its listener. The group is read as a raw
  // pointer, which gives nil when there is none, and is written through set_group and not by
  // assigning the member.
  b.Class<Toggle, Selectable>("engine.Toggle", "A toggle: on or off, in a group or alone.")
      .property("isOn", "Whether it is on; setting it raises onValueChanged.", &Toggle::isOn, &Toggle::set_isOn)
      .method<&Toggle::SetIsOnWithoutNotify>("SetIsOnWithoutNotify",
                                             {"Sets whether it is on without raising onValueChanged.", "isOn"})
      .field<&Toggle::graphic>("graphic", "The graphic that shows when it is on.")
      .property(
          "group", "Its toggle group, or nil.", [](const Toggle& t) { return t.group.get(); },
          [](Toggle& t, engine::ToggleGroup* g) { t.set_group(g); })
      .property("onValueChanged", {"Raised with the new state when it changes.", "isOn"},
                [](Toggle& t) { return EventHandle<bool>(t, t.onValueChanged()); });
  // The allowSwitchOff field decides whether the group may have no toggle on at all. In
  // SetAllTogglesOff the notify argument is optional and counts as true when omitted; an explicit
  // false is kept, because value_or replaces a missing value and not a false one.
  b.Class<engine::ToggleGroup, engine::Behaviour>("engine.ToggleGroup", "Toggles of which at most one is on.")
      .field<&engine::ToggleGroup::allowSwitchOff>("allowSwitchOff", "Whether every toggle may be off.")
      .method<&engine::ToggleGroup::AnyTogglesOn>("AnyTogglesOn", "Whether a toggle of the group is on.")
      .method("SetAllTogglesOff", {"Turns every toggle off (raising their events unless notify is false).", "notify"},
              [](engine::ToggleGroup& g, std::optional<bool> notify) { g.SetAllTogglesOff(notify.value_or(true)); });

  using engine::ScrollRect;
  // The position can be set as a whole or for one axis, in each case as a fraction from 0 to 1 and
  // through a setter, so it does not depend on the content's size in units. The onValueChanged
  // handle carries both axes in one Vector2.
  b.Class<ScrollRect, engine::Behaviour>("engine.ScrollRect",
                                         "A scroll view: content moved within a viewport by drag and wheel.")
      .field<&ScrollRect::content>("content", "The content that moves.")
      .field<&ScrollRect::viewport>("viewport", "The rectangle the content shows in.")
      .field<&ScrollRect::horizontal>("horizontal", "Whether it scrolls sideways.")
      .field<&ScrollRect::vertical>("vertical", "Whether it scrolls up and down.")
      .field<&ScrollRect::movementType>(
          "movementType", "How it stops at the content's edges (an engine.ScrollRect.MovementType value).")
      .field<&ScrollRect::scrollSensitivity>("scrollSensitivity", "How far the wheel scrolls.")
      .property("normalizedPosition", "The position, 0 to 1 on each axis.", &ScrollRect::normalizedPosition,
                &ScrollRect::set_normalizedPosition)
      .property("horizontalNormalizedPosition", "The sideways position, 0 to 1.",
                &ScrollRect::horizontalNormalizedPosition, &ScrollRect::set_horizontalNormalizedPosition)
      .property("verticalNormalizedPosition", "The up-and-down position, 0 to 1.",
                &ScrollRect::verticalNormalizedPosition, &ScrollRect::set_verticalNormalizedPosition)
      .method<&ScrollRect::StopMovement>("StopMovement", "Stops the motion.")
      .property("onValueChanged", {"Raised with the normalized position when it changes.", "position"},
                [](ScrollRect& s) { return EventHandle<Vector2>(s, s.onValueChanged()); });
  // The values of the movementType field, which says what happens when the content is moved past
  // its edge.
  b.Enum<ScrollRect::MovementType>("engine.ScrollRect.MovementType", "How a scroll view stops at the content's edges.",
                                   {{"Unrestricted", ScrollRect::MovementType::Unrestricted},
                                    {"Elastic", ScrollRect::MovementType::Elastic},
                                    {"Clamped", ScrollRect::MovementType::Clamped}});

  // The current property is a function that runs at each read, so a script gets the event system
  // of that moment, or nil, and should not assume that an earlier result still holds.
  // SetSelectedGameObject takes a pointer, so that nil can clear the selection.
  b.Class<engine::EventSystem, engine::Behaviour>(
       "engine.EventSystem", "Sends pointer events to the UI: hit tests, down, up, enter, exit, click, selection.")
      .static_property("current", "The event system, or nil.", [] { return engine::EventSystem::current(); })
      .method<&engine::EventSystem::IsPointerOverGameObject>("IsPointerOverGameObject",
                                                             "Whether the pointer is over a UI object that takes hits.")
      .property("currentSelectedGameObject", "The selected object, or nil when none (or it was destroyed).",
                &engine::EventSystem::currentSelectedGameObject)
      .method("SetSelectedGameObject",
              {"Selects an object (nil: nothing); the old selection gets OnDeselect, then the new one OnSelect.",
               "gameObject"},
              [](engine::EventSystem& es, engine::GameObject* go) { es.SetSelectedGameObject(go); })
      .field<&engine::EventSystem::pixelDragThreshold>("pixelDragThreshold",
                                                       "Pixels the pointer moves before a press becomes a drag.");
}

// The single-line text entry; its events hand listeners the text.
void bind_text_entry(Binder& b) {
  // Registered here, next to the one class that uses it, and before the three InputField
  // properties that return such a handle.
  bind_event_handle<std::string>(b, "engine.EventString");
  using engine::InputField;
  // Builds on Selectable, which bind_controls has registered by the time this runs. The text can
  // be set with or without raising onValueChanged, in the same way as the state of a toggle.
  // Positions and lengths count characters and not UTF-8 bytes, so they can be smaller than the
  // length of the Lua string.
  b.Class<InputField, engine::Selectable>("engine.InputField",
                                          "A single-line text entry: takes the keys while focused, shows its text in "
                                          "its label and reports changes, Return and the end of an edit.")
      .property("text",
                "The text as UTF-8; setting it leaves out characters that cannot be typed, applies the limit and "
                "reports the change through onValueChanged.",
                &InputField::text, [](InputField& f, std::string_view s) { f.set_text(s); })
      .method("SetTextWithoutNotify",
              {"Sets the text as the text property does, without calling onValueChanged.", "text"},
              [](InputField& f, std::string_view s) { f.SetTextWithoutNotify(s); })
      .property("caretPosition", "The caret, in characters from the start (0 to length).", &InputField::caretPosition,
                &InputField::set_caretPosition)
      .property("length", "The number of characters in the text.", &InputField::length)
      .property("isFocused", "Whether the entry has the keys.", &InputField::isFocused)
      .field<&InputField::textComponent>("textComponent",
                                         "The label that shows the text, as plain text from the left on one line.")
      .field<&InputField::placeholder>("placeholder",
                                       "The graphic shown while the text is empty (usually a dimmed label), or nil.")
      .property(
          "characterLimit",
          "The most characters the text may hold, 0 for no limit; lowering it cuts the text. A negative limit is an "
          "error.",
          [](const InputField& f) { return f.characterLimit; },
          [](InputField& f, int32_t limit) {
            // Refused before the member is written, so a failed assignment keeps the old limit and
            // the old text.
            if (limit < 0) throw std::invalid_argument("characterLimit is 0 (none) or more");
            // Has to come before the text is set again, because set_text applies the limit stored
            // at that moment.
            f.characterLimit = limit;
            // Setting the text to itself sends it through the limit again. With "hello" and a new
            // limit of 3, the length 5 is above 3, so the text is cut to three characters and
            // onValueChanged reports it. With a limit of 10 nothing is called and no event is
            // raised. The limit > 0 test is needed because 0 means no limit, and any text would
            // otherwise count as too long.
            if (limit > 0 && f.length() > limit) f.set_text(f.text());  // cut to the new limit
          })
      .field<&InputField::inputType>(
          "inputType",
          "How the text shows (an engine.InputField.InputType value): Password shows each character as asteriskChar.")
      .property(
          "asteriskChar", "The one printable character each character shows as in Password mode (\"*\").",
          [](const InputField& f) {
            // The character is stored as one code point, but scripts work with UTF-8 strings, so
            // it is encoded on the way out and can take several bytes.
            std::string s;
            engine::append_utf8(s, f.asteriskChar);
            return s;
          },
          [](InputField& f, std::string_view s) {
            // A byte position in the string. The decoder moves it past the character it reads, and
            // the check below uses it to see whether anything is left over.
            size_t i = 0;
            // Decodes the first character alone. An empty string is not decoded: c becomes 0 and i
            // stays 0.
            const char32_t c = s.empty() ? 0 : engine::next_utf8(s, i);
            // Comparing i with the size makes sure that the string held exactly one character. For
            // "ab" i is 1 and the size 2, so it is refused; a two-byte character such as é leaves
            // i at 2 and passes. An empty string has 0 on both sides, so there the accepts test on
            // code point 0 decides. That test also turns down single characters that cannot be
            // typed.
            if (i != s.size() || !InputField::accepts(c)) {
              throw std::invalid_argument("asteriskChar is one printable character");
            }
            // Reached after both checks, so a refused value leaves the earlier mask character in
            // place.
            f.asteriskChar = c;
          })
      .field<&InputField::caretBlinkRate>("caretBlinkRate", "Caret blinks per second; 0 keeps it steady.")
      .field<&InputField::caretColor>("caretColor", "The caret's colour.")
      .field<&InputField::readOnly>(
          "readOnly", "When true the entry still takes the keys and moves its caret, but the text does not change.")
      .method<&InputField::ActivateInputField>(
          "ActivateInputField", "Gives the entry the keys (and selects it in the event system when there is one).")
      .method<&InputField::DeactivateInputField>("DeactivateInputField",
                                                 "Takes the keys from the entry; onEndEdit reports the text.")
      .property("onValueChanged", "Called with the text after each change of it.",
                [](InputField& f) { return EventHandle<std::string>(f, f.onValueChanged()); })
      .property("onSubmit", "Called with the text when Return is pressed.",
                [](InputField& f) { return EventHandle<std::string>(f, f.onSubmit()); })
      .property("onEndEdit", "Called with the text when an edit ends (Return, or the entry losing the keys).",
                [](InputField& f) { return EventHandle<std::string>(f, f.onEndEdit()); });
  // The values of the inputType field. Password changes what the label shows and not what the text
  // property returns.
  b.Enum<InputField::InputType>("engine.InputField.InputType",
                                "How an entry shows its text: Standard and AutoCorrect as typed, Password masked.",
                                {{"Standard", InputField::InputType::Standard},
                                 {"AutoCorrect", InputField::InputType::AutoCorrect},
                                 {"Password", InputField::InputType::Password}});
}

}  // namespace

// The entry point of these bindings and the one function here outside the unnamed namespace. It
// fills the binder it is given and keeps no reference to it.
void BindUi(Binder& b) {
  bind_layout(b);
  bind_graphics(b);
  // Runs after bind_graphics, as the controls refer to Graphic for their target graphics.
  bind_controls(b);
  // Has to stay after bind_controls, which registers Selectable, the base class of the text entry.
  bind_text_entry(b);
}

}  // namespace kel::bindings
