/*
 * Builds and reads the index-triple mesh: added vertices get indices offset by the current vertex
 * count, so new geometry can be appended to a mesh that already has some.
 */
#include "engine/ui/vertex_helper.h"

namespace engine {

void VertexHelper::AddUIVertexQuad(const UIVertex (&quad)[4]) {
  const int start = currentVertCount();
  // With start 4, the triangles are 4,5,6 and 6,7,4, which share the diagonal between corners 0
  // and 2.
  for (const auto& v : quad) vertices_.push_back(v);
  AddTriangle(start, start + 1, start + 2);
  AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
  const int start = currentVertCount();
  // Rounds down to whole triangles: 8 vertices give n = 6, and the last two are left out.
  const int n = static_cast<int>(stream.size()) / 3 * 3;
  for (int i = 0; i < n; ++i) vertices_.push_back(stream[i]);
  for (int i = 0; i < n; i += 3) AddTriangle(start + i, start + i + 1, start + i + 2);
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
  stream.clear();
  stream.reserve(indices_.size());
  const int n = currentVertCount();
  for (size_t i = 0; i + 2 < indices_.size(); i += 3) {
    const int a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
    stream.push_back(vertices_[a]);
    stream.push_back(vertices_[b]);
    stream.push_back(vertices_[c]);
  }
}

}  // namespace engine
