/*
 * Answers point queries by taking a world point into local space, removing the offset and
 * combining the parity of the paths. The path accessors share one list, and its order matters only
 * to callers that address a path by index. Reads of a path that does not exist return one shared
 * empty path, so they can return a reference.
 */
#include "engine/physics/polygon_collider_2d.h"

#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

const std::vector<Vector2> kNoPath;

// Even-odd crossing count of a horizontal ray to the right of `p` over one closed path.
bool crosses_odd(const std::vector<Vector2>& path, Vector2 p) {
  bool inside = false;
  const size_t n = path.size();
  // j trails i by one and starts at the last point, so the edge that closes the path is tested
  // too.
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const Vector2 a = path[i], b = path[j];
    // The strict comparisons on both ends leave out horizontal edges, so the division never meets
    // a zero height, and they count a vertex shared by two edges of a rising line once. For the
    // square from -0.5 to 0.5 and p at the origin, only the edge at x = 0.5 flips the result,
    // giving inside.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

}  // namespace

const std::vector<Vector2>& PolygonCollider2D::points() const { return paths_.empty() ? kNoPath : paths_.front(); }

void PolygonCollider2D::set_points(std::vector<Vector2> points) {
  if (paths_.empty()) paths_.emplace_back();
  paths_.front() = std::move(points);
}

// Growing adds empty paths, which the point test skips until they hold three points; shrinking
// drops paths from the end.
void PolygonCollider2D::set_pathCount(int count) { paths_.resize(static_cast<size_t>(count < 0 ? 0 : count)); }

const std::vector<Vector2>& PolygonCollider2D::GetPath(int index) const {
  return index >= 0 && index < pathCount() ? paths_[static_cast<size_t>(index)] : kNoPath;
}

bool PolygonCollider2D::SetPath(int index, std::vector<Vector2> points) {
  if (index < 0 || index >= pathCount()) return false;
  paths_[static_cast<size_t>(index)] = std::move(points);
  return true;
}

void PolygonCollider2D::set_paths(std::vector<std::vector<Vector2>> paths) { paths_ = std::move(paths); }

bool PolygonCollider2D::ContainsLocal(Vector2 local) const {
  const Vector2 p{local.x - offset.x, local.y - offset.y};
  bool inside = false;
  for (const auto& path : paths_) {
    if (path.size() >= 3 && crosses_odd(path, p)) inside = !inside;
  }
  return inside;
}

bool PolygonCollider2D::OverlapPoint(Vector2 world) const {
  if (!isActiveAndEnabled()) return false;
  const Affine2D m = local_to_world(transform());
  if (!m.invertible()) return false;
  return ContainsLocal(m.inverse().apply(world));
}

}  // namespace engine
