// The shaped images for scripts: host.Tolvo.UI.MirrorImage (with MirrorImage.MirrorType),
// RoundRectImage, CircleImage, CustomImage, host.Empty4Raycast, and the collider CustomImage
// hits with, host.engine.PolygonCollider2D.
#include <stdexcept>
#include <string>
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

// A path read from a collider: a copy, so an element cannot be assigned (set the whole path).
void bind_point_array(Binder& b) {
  using A = bridge::HostArray<Vector2>;
  // Reading works as with the other host arrays, but the element setter always throws. Without it
  // a script could assign a point, see no error, and wonder why the collider kept its old shape.
  b.Class<A>("engine.Vector2Array", "A copy of a path of points, indexed from 0.")
      .property("Length", "The number of points.", [](const A& a) { return static_cast<int32_t>(a.items.size()); })
      .indexer(
          "The point at an index from 0; an index outside the array is an error, and so is assigning (set the "
          "whole path instead).",
          [](const A& a, int64_t i) {
            // A negative index is caught before the cast to an unsigned size. For a path of 4
            // points, 0 to 3 pass while 4 and -1 throw; an empty path has no valid index.
            if (i < 0 || static_cast<size_t>(i) >= a.items.size())
              throw std::out_of_range("index " + std::to_string(i) + " is outside the array of " +
                                      std::to_string(a.items.size()));
            // The lambda's deduced return type drops the reference, so the script receives a copy
            // of the point. Changing that copy's coordinates alters neither this array nor the
            // collider.
            return a.items[static_cast<size_t>(i)];
          },
          [](A&, int64_t, Vector2) { throw std::logic_error("the array is a copy: set the whole path instead"); })
      .meta("__len", "The number of points (#array).", [](const A& a) { return static_cast<int32_t>(a.items.size()); });
}

// Registers the point array and then the collider whose paths are read through it. To edit a
// shape, a script builds a complete list of points and assigns it to points or passes it to
// SetPath. For an outline with a hole, it sets pathCount to 2, then gives path 0 the outline and
// path 1 the hole.
void bind_collider(Binder& b) {
  bind_point_array(b);
  b.Class<PolygonCollider2D, engine::Behaviour>(
       "engine.PolygonCollider2D",
       "A 2D collider of polygons (paths of points in the object's local space, shifted by offset) for point tests; a "
       "path inside another makes a hole. Tolvo.UI.CustomImage takes its hit area from it.")
      .field<&PolygonCollider2D::offset>("offset", "Added to every point of the paths.")
      .property(
          "points",
          "The first path (the outline when there is one path), as a copy; assigning a table or array of Vector2 "
          "replaces it.",
          [](const PolygonCollider2D& c) { return c.points(); },
          [](PolygonCollider2D& c, std::vector<Vector2> p) { c.set_points(std::move(p)); })
      .property(
          "pathCount",
          "The number of paths; setting it adds empty paths or drops the last ones (a negative count is an error).",
          &PolygonCollider2D::pathCount,
          [](PolygonCollider2D& c, int n) {
            // The count is signed, so a negative one can arrive from a script and is refused
            // before it reaches the collider. With 3 paths, setting 1 drops paths 1 and 2, and
            // setting 4 adds an empty path 3.
            if (n < 0) throw std::invalid_argument("a path count is 0 or more");
            c.set_pathCount(n);
          })
      .method("GetPath", {"A copy of the path at an index from 0; empty when there is no such path.", "index"},
              [](const PolygonCollider2D& c, int i) { return c.GetPath(i); })
      .method("SetPath",
              {"Replaces the path at an index from 0 with a table or array of Vector2; an index outside pathCount is "
               "an error.",
               "index, points"},
              [](PolygonCollider2D& c, int i, std::vector<Vector2> p) {
                // The collider reports an unknown index by returning false, which a script could
                // easily overlook, so it is turned into an error. GetPath is milder and gives an
                // empty path for the same index. SetPath never adds a path; pathCount must be
                // raised first.
                if (!c.SetPath(i, std::move(p))) throw std::out_of_range("no such path (see pathCount)");
              })
      .method("OverlapPoint",
              {"Whether a world point lies inside the polygons (false while the collider is disabled).", "point"},
              &PolygonCollider2D::OverlapPoint);
}

// The base class given to each binding shows how the component is used. MirrorImage is a behaviour
// that reshapes the mesh of an image, RoundRectImage, CircleImage and CustomImage are images
// themselves, and Empty4Raycast is just a graphic.
void bind_images(Binder& b) {
  using Tolvo::UI::CircleImage;
  using Tolvo::UI::MirrorImage;
  using Tolvo::UI::RoundRectImage;
  // The type is read and set through the component's own accessors, not by writing a field.
  // Doubling along the mirrored axes means that a sprite size of 50 by 40 becomes 100 by 40 for
  // Horizontal, 50 by 80 for Vertical and 100 by 80 for Quarter.
  b.Class<MirrorImage, engine::Behaviour>("Tolvo.UI.MirrorImage",
                                          "Mirrored art from a half-size sprite: squeezes the image's mesh into the "
                                          "lower-left half (or quarter) of the rectangle and adds the mirrored copies.")
      .property("mirrorType", "Which way it mirrors (a Tolvo.UI.MirrorImage.MirrorType value).",
                &MirrorImage::mirrorType, &MirrorImage::set_mirrorType)
      .method<&MirrorImage::SetNativeSize>(
          "SetNativeSize",
          "Sizes the rectangle to the sprite doubled along the mirrored axes; nothing without an image and a sprite.");
  // Scripts assign these values to mirrorType. The first two mirror along one axis and need art
  // for half of the rectangle, while Quarter mirrors along both and needs a quarter of it.
  b.Enum<MirrorImage::MirrorType>("Tolvo.UI.MirrorImage.MirrorType",
                                  "How a MirrorImage mirrors: Horizontal (left half copied to the right), Vertical "
                                  "(lower half copied up), Quarter (lower-left quarter copied to all four).",
                                  {{"Horizontal", MirrorImage::MirrorType::Horizontal},
                                   {"Vertical", MirrorImage::MirrorType::Vertical},
                                   {"Quarter", MirrorImage::MirrorType::Quarter}});
  // The radius goes through set_radius, so this binding leaves any redrawing to that setter. The
  // CircleImage properties below write plain fields and have to ask for the rebuild themselves.
  b.Class<RoundRectImage, engine::Image>(
       "Tolvo.UI.RoundRectImage",
       "A rounded rectangle of any size from one small bordered sprite: the lower-left quarter laid out from the "
       "border and the radius, mirrored into the other three; always sliced.")
      .property("radius", "The corners' radius, in the rectangle's units.", &RoundRectImage::radius,
                &RoundRectImage::set_radius);
  // Changing what the disk shows rebuilds it.
  b.Class<CircleImage, engine::Image>(
       "Tolvo.UI.CircleImage",
       "A circular progress disk: a fan of triangles around the rectangle's centre, the rim up to showPercent in the "
       "image's colour and the rest grey; hits are tested against the rim.")
      .property(
          "segements", "The number of rim segments (100); a change rebuilds the disk.",
          [](const CircleImage& c) { return c.segements; },
          [](CircleImage& c, int32_t n) {
            // Storing the field alone would leave the old disk on screen, because the mesh is
            // built from it earlier. The new count is stored first and the vertices are then
            // marked dirty, so the rebuild works with the new value.
            c.segements = n;
            c.SetVerticesDirty();
          })
      .property(
          "showPercent", "The part of the rim shown in the image's colour, 0 to 1 (1); a change rebuilds the disk.",
          [](const CircleImage& c) { return c.showPercent; },
          [](CircleImage& c, float p) {
            // Follows the same order as segements: store, then mark dirty. At 0.25 with 100
            // segments, the coloured part covers 25 of them and the other 75 are grey.
            c.showPercent = p;
            c.SetVerticesDirty();
          });
  // Has no members of its own for scripts. They shape its hit area through the PolygonCollider2D
  // on the same object, using points and SetPath.
  b.Class<Tolvo::UI::CustomImage, engine::Image>(
      "Tolvo.UI.CustomImage",
      "An image whose hit area is the engine.PolygonCollider2D on its object, whatever its rectangle.");
  // Bound as a Graphic and not as an Image, so scripts get the members of a graphic and none that
  // belong to images.
  b.Class<Empty4Raycast, engine::Graphic>(
      "Empty4Raycast", "A graphic that draws nothing but takes hits over its rectangle: an invisible touch area.");
}

}  // namespace

// Entry point for this group. The collider comes first, followed by the images, one of which takes
// its hit area from it.
void BindShapedImages(Binder& b) {
  bind_collider(b);
  bind_images(b);
}

}  // namespace kel::bindings
