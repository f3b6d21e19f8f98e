#include "engine/physics/physics_registration.h"

#include <vector>

#include "engine/content/component_registry.h"
#include "engine/physics/polygon_collider_2d.h"

namespace engine {

void register_physics_components(ComponentRegistry& r) {
  // "points" is the first path; "paths" all of them (a file gives one or the other).
  r.add<PolygonCollider2D>("engine.PolygonCollider2D")
      .field("offset", &PolygonCollider2D::offset)
      .property<std::vector<Vector2>>(
          "points", [](const PolygonCollider2D& c) { return c.points(); },
          [](PolygonCollider2D& c, std::vector<Vector2> p) { c.set_points(std::move(p)); })
      .property<std::vector<std::vector<Vector2>>>(
          "paths", [](const PolygonCollider2D& c) { return c.paths(); },
          [](PolygonCollider2D& c, std::vector<std::vector<Vector2>> p) { c.set_paths(std::move(p)); });
}

}  // namespace engine
