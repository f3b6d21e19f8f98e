// The prefab fields every graphic and every image has, for the registration of types built on
// them (engine.Image here, shaped images in the host): one list, so a type derived from Image
// reads the same fields as the Image itself.
#pragma once

#include <memory>

#include "engine/base/enum_names.h"
#include "engine/content/component_registry.h"
#include "engine/content/material.h"
#include "engine/ui/image.h"

namespace engine {

template <>
struct EnumNames<Image::Type> {
  static constexpr EnumName<Image::Type> values[] = {{"Simple", Image::Type::Simple},
                                                     {"Sliced", Image::Type::Sliced},
                                                     {"Tiled", Image::Type::Tiled},
                                                     {"Filled", Image::Type::Filled}};
};
template <>
struct EnumNames<Image::FillMethod> {
  static constexpr EnumName<Image::FillMethod> values[] = {{"Horizontal", Image::FillMethod::Horizontal},
                                                           {"Vertical", Image::FillMethod::Vertical},
                                                           {"Radial90", Image::FillMethod::Radial90},
                                                           {"Radial180", Image::FillMethod::Radial180},
                                                           {"Radial360", Image::FillMethod::Radial360}};
};
// color, material, raycastTarget.
template <class T>
void graphic_fields(ComponentTypeOf<T>& type) {
  type.template property<Color>(
          "color", [](const T& g) { return g.color(); }, [](T& g, Color c) { g.set_color(c); })
      .template property<std::shared_ptr<Material>>(
          "material", [](const T& g) { return g.material(); },
          [](T& g, std::shared_ptr<Material> m) { g.set_material(std::move(m)); })
      .field("raycastTarget", &Graphic::raycastTarget);
}

// The graphic's fields and sprite, imageType, preserveAspect, fillCenter, fillMethod,
// fillAmount, fillClockwise, fillOrigin, pixelsPerUnitMultiplier, alphaHitTestMinimumThreshold.
template <class T>
void image_fields(ComponentTypeOf<T>& type) {
  graphic_fields(type);
  type.template property<std::shared_ptr<Sprite>>(
          "sprite", [](const T& i) { return i.sprite(); },
          [](T& i, std::shared_ptr<Sprite> s) { i.set_sprite(std::move(s)); })
      .field("imageType", &Image::type)  // "type" names the component itself
      .field("preserveAspect", &Image::preserveAspect)
      .field("fillCenter", &Image::fillCenter)
      .field("fillMethod", &Image::fillMethod)
      .field("fillAmount", &Image::fillAmount)
      .field("fillClockwise", &Image::fillClockwise)
      .field("fillOrigin", &Image::fillOrigin)
      .field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier)
      .field("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold);
}

}  // namespace engine
