/*
 * Draws the scene in software: collect_scene_view picks the camera and the draw items, then each
 * item's vertices are placed, projected to pixel coordinates and filled triangle by triangle
 * against a shared depth buffer. The view, depth and vertex buffers are members reused from call
 * to call, so draw must refill view_ and depth_ before draw_item reads them. Triangle and UV
 * indices are used without a bounds check, relying on scene_draw_item having turned away meshes
 * that fail validate.
 */
#include "engine/render/scene_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/content/asset.h"
#include "engine/object/runtime.h"

namespace engine {

namespace {

// Clamps each channel to 0..1 and rounds to the nearest of 256 levels: 0.5 gives 127.5 + 0.5, so
// 128.
uint32_t to_rgb(float r, float g, float b) {
  auto c = [](float v) { return static_cast<uint32_t>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f); };
  return (c(r) << 16) | (c(g) << 8) | c(b);
}

// Cross product of a→b and a→(px, py): its sign tells the side of the line the point is on, and
// its size is twice the area of the triangle they form.
float edge(const Vector3& a, const Vector3& b, float px, float py) {
  return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

}  // namespace

void SceneRasterizer::item_positions(const SceneDrawItem& item, std::vector<Vector3>& out) {
  // When skinning reports failure the mesh is still drawn, in its bind pose.
  if (item.skinned && skinning_.skin(*item.mesh, item.frame, out)) return;
  out = item.mesh->vertices;
}

bool SceneRasterizer::object_positions(const MeshRenderer& renderer, std::vector<Vector3>& out) {
  SceneDrawItem item;
  if (!scene_draw_item(renderer, item)) return false;
  item_positions(item, out);
  return true;
}

int SceneRasterizer::draw(Runtime& runtime, int width, int height, std::vector<uint32_t>& pixels) {
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) return 0;
  if (!collect_scene_view(runtime, view_)) return 0;
  // Infinity lets the first fragment of finite depth at each pixel pass the depth test.
  depth_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), std::numeric_limits<float>::infinity());
  for (const SceneDrawItem& item : view_.items) draw_item(item, width, height, pixels);
  return static_cast<int>(view_.items.size());
}

void SceneRasterizer::draw_item(const SceneDrawItem& item, int width, int height, std::vector<uint32_t>& pixels) {
  item_positions(item, positions_);
  const Mesh& mesh = *item.mesh;
  const auto& main_texture = item.mainTexture;
  const Vector3 at = item.position;
  const Vector3 scale = item.scale;
  const Vector3 eye = view_.eye;
  // The view is two orthographicSize high, so a height of 600 with size 5 gives 60 pixels a world
  // unit; the same factor serves x, which keeps the proportions at any width.
  const float pixels_per_unit = static_cast<float>(height) / (2 * view_.orthographicSize);

  projected_.resize(positions_.size());
  for (size_t i = 0; i < positions_.size(); ++i) {
    // The eye lands at the raster's centre. World y grows upwards while rows grow downwards, hence
    // the minus on y; z becomes the distance in front of the eye.
    const Vector3 w = at + positions_[i].scaled(scale);
    projected_[i] = {static_cast<float>(width) / 2 + (w.x - eye.x) * pixels_per_unit,
                     static_cast<float>(height) / 2 - (w.y - eye.y) * pixels_per_unit, w.z - eye.z};
  }
  const Color tint = item.tint;
  for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
    const int i0 = mesh.triangles[t], i1 = mesh.triangles[t + 1], i2 = mesh.triangles[t + 2];
    const Vector3 &a = projected_[static_cast<size_t>(i0)], &b = projected_[static_cast<size_t>(i1)],
                  &c = projected_[static_cast<size_t>(i2)];
    const float area = edge(a, b, c.x, c.y);
    // A triangle seen edge-on has no area and would make the division below infinite; non-finite
    // vertices that spoil the area are dropped here too.
    if (!std::isfinite(area) || area == 0) continue;
    // The bounding box is cut to the raster, so the pixel index below stays inside `pixels` and
    // depth_.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    const int x1 = std::min(width - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    const int y1 = std::min(height - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    const float inv = 1 / area;
    for (int y = y0; y <= y1; ++y) {
      // Coverage is tested at pixel centres, half a pixel in from the corner.
      const float py = static_cast<float>(y) + 0.5f;
      for (int x = x0; x <= x1; ++x) {
        const float px = static_cast<float>(x) + 0.5f;
        // Barycentric weights; the sign of the area folds both windings into one test.
        const float w0 = edge(b, c, px, py) * inv, w1 = edge(c, a, px, py) * inv, w2 = edge(a, b, px, py) * inv;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        // Plain linear interpolation is exact for depth and UVs here, because an orthographic
        // projection has no perspective divide.
        const float z = w0 * a.z + w1 * b.z + w2 * c.z;
        if (z < view_.nearClipPlane || z > view_.farClipPlane) continue;
        const size_t at_px = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
        // At equal depth the fragment drawn first stays; written as a negation, the test also
        // rejects a NaN depth.
        if (!(z < depth_[at_px])) continue;
        Color c32 = tint;
        if (main_texture && !mesh.uv.empty() && main_texture->width() > 0 && main_texture->height() > 0) {
          const Vector2 &ua = mesh.uv[static_cast<size_t>(i0)], &ub = mesh.uv[static_cast<size_t>(i1)],
                        &uc = mesh.uv[static_cast<size_t>(i2)];
          const float u = w0 * ua.x + w1 * ub.x + w2 * uc.x, v = w0 * ua.y + w1 * ub.y + w2 * uc.y;
          const int tx = static_cast<int>(std::floor(u * static_cast<float>(main_texture->width())));
          const int ty = static_cast<int>(std::floor(v * static_cast<float>(main_texture->height())));
          const Vector4 s = main_texture->GetPixelFloat(tx, ty);
          c32 = {tint.r * s.x, tint.g * s.y, tint.b * s.z, tint.a * s.w};
        }
        // This has to come before the depth write, or a cut-out pixel would hide meshes drawn
        // later behind it.
        if (c32.a < 0.5f) continue;  // cut out, as the UI treats half-transparent pixels
        depth_[at_px] = z;
        pixels[at_px] = to_rgb(c32.r, c32.g, c32.b);
      }
    }
  }
}

}  // namespace engine
