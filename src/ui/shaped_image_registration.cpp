/*
 * Registers four graphics and a mesh modifier. The graphics get their common fields from a shared
 * helper, and some add their own; MirrorImage is not a graphic itself, so only its mirror type is
 * listed.
 */
#include "ui/shaped_image_registration.h"

#include "engine/base/enum_names.h"
#include "engine/content/component_registry.h"
#include "engine/ui/graphic_fields.h"
#include "ui/circle_image.h"
#include "ui/custom_image.h"
#include "ui/empty4_raycast.h"
#include "ui/mirror_image.h"
#include "ui/round_rect_image.h"

namespace engine {
// Has to stand before the property below, since a specialization must be declared before the first
// use that would instantiate it.
template <>
struct EnumNames<Tolvo::UI::MirrorImage::MirrorType> {
  using T = Tolvo::UI::MirrorImage::MirrorType;
  static constexpr EnumName<T> values[] = {
      {"Horizontal", T::Horizontal}, {"Vertical", T::Vertical}, {"Quarter", T::Quarter}};
};
}  // namespace engine

namespace kel::ui {

void register_shaped_image_components(engine::ComponentRegistry& r) {
  using namespace Tolvo::UI;
  // The property goes through the setter so that a new value marks the graphic dirty, which
  // writing the member directly would bypass.
  r.add<MirrorImage>(MirrorImage::kTypeName)
      .property<MirrorImage::MirrorType>(
          "m_MirrorType", [](const MirrorImage& m) { return m.mirrorType(); },
          [](MirrorImage& m, MirrorImage::MirrorType t) { m.set_mirrorType(t); });

  auto& round = r.add<RoundRectImage>(RoundRectImage::kTypeName);
  engine::image_fields(round);
  round.property<float>(
      "m_Radius", [](const RoundRectImage& i) { return i.radius(); },
      [](RoundRectImage& i, float v) { i.set_radius(v); });

  auto& circle = r.add<CircleImage>(CircleImage::kTypeName);
  engine::image_fields(circle);
  circle.field("segements", &CircleImage::segements).field("showPercent", &CircleImage::showPercent);

  auto& custom = r.add<CustomImage>(CustomImage::kTypeName);
  engine::image_fields(custom);

  auto& empty = r.add<Empty4Raycast>(Empty4Raycast::kTypeName);
  engine::graphic_fields(empty);
}

}  // namespace kel::ui
