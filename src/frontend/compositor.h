// Turns the UI tree into cells. Walks the canvases in drawing order and each canvas's hierarchy
// in sibling order (engine::UIDrawList); rasterises image meshes onto a half-block pixel raster
// (two square pixels per cell, upper and lower), lays text labels into whole cells, and merges
// both into a CellBuffer: a cell with a glyph shows it over the mean of its two pixels, a cell
// without one shows its pixels as "▀" (upper in the foreground, lower in the background).
// Later graphics cover earlier ones: an image pixel of at least half opacity hides the glyph of
// its cell. The screen is cleared to the lowest-depth UI camera's background (black without one);
// the scene's meshes are drawn on the raster first, under every canvas (SceneRasterizer), unless
// the caller draws them itself.
// Each graphic's rectangle, and each mask's, has its vertical edges on cell edges
// (engine::CellRowSnap, the rule the event system's hit tests share); what a material's shader
// does to a pixel comes from the engine's ShaderRegistry.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/object/frontend.h"
#include "engine/render/scene_rasterizer.h"
#include "engine/ui/ui_draw_list.h"
#include "frontend/cell_buffer.h"

namespace engine {
class Graphic;
class ShaderRegistry;
class Runtime;
class Text;
}  // namespace engine

namespace kel::frontend {

class Compositor {
 public:
  // Composes the runtime's UI into `out`, resized to `size` when it differs.
  void compose(engine::Runtime& runtime, engine::ScreenSize size, CellBuffer& out);

  // Leaves the scene's meshes to the caller, who draws them under the cells (the window, with
  // the GPU): the raster then starts as clear_colour() alone, and opacity() tells per raster
  // pixel how much of it the UI covers (0: the scene shows through, 1: hidden).
  void set_scene_drawn_by_caller(bool on) { scene_by_caller_ = on; }
  bool scene_drawn_by_caller() const { return scene_by_caller_; }
  // Per raster pixel (columns x rows * 2, top row first), while the caller draws the scene;
  // empty otherwise.
  const std::vector<float>& opacity() const { return opacity_; }
  // The colour the last frame was cleared to (0xRRGGBB).
  uint32_t clear_colour() const { return clear_; }

 private:
  struct Clip {
    int x0, y0, x1, y1;  // raster pixels, top row 0, exclusive ends
  };
  void draw_mesh(engine::Graphic& graphic, const Clip& clip);
  // A graphic's colouring besides its vertex colours, and one of its triangles on the raster
  // (compositor.cpp).
  struct Paint;
  struct Triangle;
  void fill_triangle(const Triangle& t, const Paint& paint, const Clip& clip);
  // A new stamp for the next graphic, so each of its pixels is drawn once.
  void next_stamp();
  void draw_text(engine::Text& text, const Clip& clip);
  // The GUI pass's labels, above the UI.
  void draw_gui_labels(engine::Runtime& runtime);
  // The engine's debug lines when they are shown, above everything else.
  void draw_debug_lines(engine::Runtime& runtime);
  Clip clip_of(const engine::UIDrawItem& item) const;
  // Pixel `i` took a layer of opacity `a` over what was there.
  void cover(size_t i, float a) {
    if (!opacity_.empty()) opacity_[i] += (1 - opacity_[i]) * std::clamp(a, 0.0f, 1.0f);
  }
  uint32_t background(engine::Runtime& runtime) const;

  int columns_ = 0, rows_ = 0;
  std::vector<uint32_t> pixels_;      // columns x (rows * 2), 0xRRGGBB, top row first
  std::vector<char32_t> glyphs_;      // per cell; 0: none
  std::vector<uint32_t> glyph_rgba_;  // per cell: 0xAARRGGBB of the glyph
  bool wide_drawn_ = false;           // a two-column glyph was laid this frame
  std::vector<uint32_t> stamp_;       // per pixel: the graphic that drew it last
  uint32_t stamp_id_ = 0;
  engine::UIDrawList list_;
  const engine::ShaderRegistry* shaders_ = nullptr;  // the runtime's, while composing
  engine::SceneRasterizer scene_;
  bool scene_by_caller_ = false;
  std::vector<float> opacity_;
  uint32_t clear_ = 0;
};

}  // namespace kel::frontend
