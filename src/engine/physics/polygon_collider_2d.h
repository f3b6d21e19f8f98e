// A 2D collider made of polygons (paths of points in the object's local space, shifted by an
// offset) for point queries: OverlapPoint tells whether a world point lies inside. The polygons
// are filled by the even-odd rule, so a path inside another makes a hole. There is no physics
// simulation; UI hit areas of any shape use it (Tolvo.UI.CustomImage).
#pragma once

#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/object/component.h"

namespace engine {

class PolygonCollider2D : public Behaviour {
 public:
  std::string type_name() const override { return "PolygonCollider2D"; }

  Vector2 offset{0, 0};

  // The first path (the collider's outline when it has one path).
  const std::vector<Vector2>& points() const;
  void set_points(std::vector<Vector2> points);
  int pathCount() const { return static_cast<int>(paths_.size()); }
  void set_pathCount(int count);
  // Path `index`; empty when there is no such path.
  const std::vector<Vector2>& GetPath(int index) const;
  // Sets path `index`; false when it is out of range.
  bool SetPath(int index, std::vector<Vector2> points);
  const std::vector<std::vector<Vector2>>& paths() const { return paths_; }
  void set_paths(std::vector<std::vector<Vector2>> paths);

  // Whether the world point lies inside the polygons (false while the collider is disabled, or
  // when the object's transform cannot be inverted).
  bool OverlapPoint(Vector2 world) const;
  // The same test for a point in the object's local space.
  bool ContainsLocal(Vector2 local) const;

 private:
  std::vector<std::vector<Vector2>> paths_{{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}};
};

}  // namespace engine
