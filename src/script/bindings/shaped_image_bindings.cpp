// The shaped images for scripts: host.Tolvo.UI.MirrorImage (with MirrorImage.MirrorType),
// RoundRectImage, CircleImage, CustomImage, host.Empty4Raycast, and the collider CustomImage
// hits with, host.engine.PolygonCollider2D.
#include <stdexcept>
#include <vector>

#include "engine/physics/polygon_collider_2d.h"
#include "script/bindings/bindings_modules.h"
#include "script/bridge/bridge.h"
#include "ui/circle_image.h"
#include "ui/custom_image.h"
#include "ui/empty4_raycast.h"
#include "ui/mirror_image.h"
#include "ui/round_rect_image.h"

namespace kel::bindings {

namespace {

using bridge::Binder;
using engine::PolygonCollider2D;
using engine::Vector2;

void bind_collider(Binder& b) {
  b.Class<PolygonCollider2D, engine::Behaviour>("engine.PolygonCollider2D")
      .field<&PolygonCollider2D::offset>("offset")
      .property(
          "points", [](const PolygonCollider2D& c) { return c.points(); },
          [](PolygonCollider2D& c, std::vector<Vector2> p) { c.set_points(std::move(p)); })
      .property("pathCount", &PolygonCollider2D::pathCount,
                [](PolygonCollider2D& c, int n) {
                  if (n < 0) throw std::invalid_argument("a path count is 0 or more");
                  c.set_pathCount(n);
                })
      .method("GetPath", [](const PolygonCollider2D& c, int i) { return c.GetPath(i); })
      .method("SetPath",
              [](PolygonCollider2D& c, int i, std::vector<Vector2> p) {
                if (!c.SetPath(i, std::move(p))) throw std::out_of_range("no such path (see pathCount)");
              })
      .method("OverlapPoint", &PolygonCollider2D::OverlapPoint);
}

void bind_images(Binder& b) {
  using Tolvo::UI::CircleImage;
  using Tolvo::UI::MirrorImage;
  using Tolvo::UI::RoundRectImage;
  b.Class<MirrorImage, engine::Behaviour>("Tolvo.UI.MirrorImage")
      .property("mirrorType", &MirrorImage::mirrorType, &MirrorImage::set_mirrorType)
      .method<&MirrorImage::SetNativeSize>("SetNativeSize");
  b.Enum<MirrorImage::MirrorType>("Tolvo.UI.MirrorImage.MirrorType",
                                  {{"Horizontal", MirrorImage::MirrorType::Horizontal},
                                   {"Vertical", MirrorImage::MirrorType::Vertical},
                                   {"Quarter", MirrorImage::MirrorType::Quarter}});
  b.Class<RoundRectImage, engine::Image>("Tolvo.UI.RoundRectImage")
      .property("radius", &RoundRectImage::radius, &RoundRectImage::set_radius);
  // Changing what the disk shows rebuilds it.
  b.Class<CircleImage, engine::Image>("Tolvo.UI.CircleImage")
      .property(
          "segements", [](const CircleImage& c) { return c.segements; },
          [](CircleImage& c, int32_t n) {
            c.segements = n;
            c.SetVerticesDirty();
          })
      .property(
          "showPercent", [](const CircleImage& c) { return c.showPercent; },
          [](CircleImage& c, float p) {
            c.showPercent = p;
            c.SetVerticesDirty();
          });
  b.Class<Tolvo::UI::CustomImage, engine::Image>("Tolvo.UI.CustomImage");
  b.Class<Empty4Raycast, engine::Graphic>("Empty4Raycast");
}

}  // namespace

void BindShapedImages(Binder& b) {
  bind_collider(b);
  bind_images(b);
}

}  // namespace kel::bindings
