// The window frontend: an SDL2 window drawn with OpenGL 3.3 core. It shows the same cells the
// other frontends show: each cell kPngCellWidth x kPngCellHeight pixels times an integer scale,
// its glyph from an atlas rasterised with the PNG screenshot's font (cell_font.h), so a frame read
// back from the window matches the PNG screenshot of it. A resize lays the grid out again at the
// cells that fit. Keys, text, mouse buttons and motion, the wheel, focus changes and closing the
// window reach the game; Ctrl-Q quits whatever the game does with keys.
//
// SDL2 and the OpenGL library are loaded when the first window opens (dlopen), so runs without a
// window never load them; a build without SDL2 has the class, whose constructor then throws.
//
// When a callback of the frame loop fails, the error screen replaces the game until a key sends
// it away (error_screen.h), as in the terminal.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/frontend.h"
#include "frontend/cell_buffer.h"

namespace kel::frontend {

struct WindowOptions {
  engine::ScreenSize size{80, 25};  // the first grid, in cells
  int scale = 1;                    // pixels per font pixel (1 to 8)
  std::string title = "kel";
  // What the error screen's reload key does (a re-entry of the game); none: it only goes on.
  std::function<void()> reload;
};

// An RGB picture, 8 bits a channel, top row first.
struct WindowPixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

class WindowFrontend : public engine::Frontend {
 public:
  // Opens the window. Throws std::runtime_error when SDL2 or OpenGL 3.3 cannot be had (the
  // message says why), or when the build has no window frontend.
  explicit WindowFrontend(WindowOptions options = {});
  ~WindowFrontend() override;
  WindowFrontend(const WindowFrontend&) = delete;
  WindowFrontend& operator=(const WindowFrontend&) = delete;

  // Whether this build has the window frontend (SDL2 was found at build time).
  static bool built();

  engine::ScreenSize screen_size() const override;
  void poll_input(engine::Input& input) override;
  void present(engine::Runtime& runtime) override;

  // The cells shown last (empty before the first frame).
  const CellBuffer& frame() const;
  bool showing_error() const;
  // The window's drawable size in pixels, and the cell size in pixels (scale included).
  int pixel_width() const;
  int pixel_height() const;
  int cell_pixel_width() const;
  int cell_pixel_height() const;
  // The renderer and version OpenGL reports, and SDL's video driver.
  std::string renderer() const;
  // Finds OpenGL functions of the window's context (current on the main thread), for other GL
  // programs that draw or compute in it (gpu_skinning_gl.h); none in a build without SDL2.
  using GlLookup = void* (*)(const char*);
  GlLookup gl_lookup() const;

  // Draws the last frame again and reads it back from the framebuffer; false with `error` set
  // when nothing was shown yet.
  bool read_pixels(WindowPixels& out, std::string& error);
  // The same, written as a PNG file.
  bool write_png(const std::string& path, std::string& error);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kel::frontend
