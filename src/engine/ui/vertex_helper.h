// The mesh a UI graphic draws: vertices (position in the rectangle's local space, colour,
// texture coordinate) and triangles as index triples. Graphics fill it, mesh modifiers rewrite it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/math.h"

namespace engine {

struct UIVertex {
  Vector3 position{};
  Color32 color{};
  Vector2 uv0{};

  static UIVertex simpleVert() { return {}; }
};

class VertexHelper {
 public:
  void Clear() {
    vertices_.clear();
    indices_.clear();
  }
  int currentVertCount() const { return static_cast<int>(vertices_.size()); }
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }

  void AddVert(Vector3 position, Color32 color, Vector2 uv0) { vertices_.push_back({position, color, uv0}); }
  void AddVert(const UIVertex& v) { vertices_.push_back(v); }
  // Indices refer to vertices already added; a triangle with an index out of range is dropped
  // when the mesh is drawn, never read past the vertices.
  void AddTriangle(int i0, int i1, int i2) {
    indices_.push_back(i0);
    indices_.push_back(i1);
    indices_.push_back(i2);
  }
  // Four vertices (lower left, upper left, upper right, lower right) and their two triangles.
  void AddUIVertexQuad(const UIVertex (&quad)[4]);
  // A triangle list: every three vertices make one triangle.
  void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);
  // The mesh as a triangle list (three vertices per triangle), replacing `stream`'s contents.
  void GetUIVertexStream(std::vector<UIVertex>& stream) const;

  // Reads or replaces vertex `i`; out of range does nothing.
  void PopulateUIVertex(UIVertex& vertex, int i) const {
    if (i >= 0 && i < currentVertCount()) vertex = vertices_[i];
  }
  void SetUIVertex(const UIVertex& vertex, int i) {
    if (i >= 0 && i < currentVertCount()) vertices_[i] = vertex;
  }

  const std::vector<UIVertex>& vertices() const { return vertices_; }
  const std::vector<int32_t>& indices() const { return indices_; }

 private:
  std::vector<UIVertex> vertices_;
  std::vector<int32_t> indices_;
};

}  // namespace engine
