/*
 * Shows the game in an SDL window: a compositor fills a grid of character cells, and one OpenGL
 * shader paints the grid from a texture of cell values and an atlas of glyph masks. The poll step
 * drains SDL's events into the engine's input and leaves quit, reload and focus changes as flags.
 * The present step acts on those flags, composes either the error screen or the game into the
 * cells, draws and swaps. When the skinning program could be built, scene meshes are drawn first
 * and the cells are blended over them; otherwise the compositor rasters the meshes into the cells.
 * Without SDL at build time, the same class is a set of stubs whose constructor throws.
 */
#include "frontend/window_frontend.h"

#include <stdexcept>

#if KEL_HAVE_SDL
#include <SDL2/SDL.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <unordered_map>

#include "engine/base/char_width.h"
#include "engine/base/logger.h"
#include "engine/base/sdl_library.h"
#include "engine/base/utf.h"
#include "engine/object/input.h"
#include "engine/object/runtime.h"
#include "engine/render/scene_view.h"
#include "engine/render/shader_registry.h"
#include "frontend/cell_font.h"
#include "frontend/compositor.h"
#include "frontend/error_screen.h"
#include "frontend/gl_api.h"
#include "frontend/gpu_skinning_gl.h"
#include "frontend/scene_projection.h"
#include "frontend/screenshot.h"
#endif

namespace kel::frontend {

#if KEL_HAVE_SDL

namespace {

// The SDL functions the window uses, looked up once in the library loaded with the first window.
struct SdlVideoApi {
  // The pointers are typed from SDL's own headers but filled at run time. A failed lookup leaves
  // its message in error, which open() checks before it calls through any of them.
  decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
  decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
  decltype(&SDL_GetError) GetError = nullptr;
  decltype(&SDL_GL_SetAttribute) GL_SetAttribute = nullptr;
  decltype(&SDL_CreateWindow) CreateWindow = nullptr;
  decltype(&SDL_DestroyWindow) DestroyWindow = nullptr;
  decltype(&SDL_GL_CreateContext) GL_CreateContext = nullptr;
  decltype(&SDL_GL_DeleteContext) GL_DeleteContext = nullptr;
  decltype(&SDL_GL_SwapWindow) GL_SwapWindow = nullptr;
  decltype(&SDL_GL_SetSwapInterval) GL_SetSwapInterval = nullptr;
  decltype(&SDL_GL_GetProcAddress) GL_GetProcAddress = nullptr;
  decltype(&SDL_GL_GetDrawableSize) GL_GetDrawableSize = nullptr;
  decltype(&SDL_PollEvent) PollEvent = nullptr;
  decltype(&SDL_StartTextInput) StartTextInput = nullptr;
  decltype(&SDL_GetCurrentVideoDriver) GetCurrentVideoDriver = nullptr;
  std::string error;
};

// The table is built on the first call and shared by every window after that; a function-local
// static is initialised once even with several threads.
const SdlVideoApi& sdl() {
  static const SdlVideoApi api = [] {
    SdlVideoApi a;
    const engine::SdlLibrary& lib = engine::SdlLibrary::get();
    auto find = [&](auto& fn, const char* name) { lib.find(fn, name, a.error); };
    find(a.InitSubSystem, "SDL_InitSubSystem");
    find(a.QuitSubSystem, "SDL_QuitSubSystem");
    find(a.GetError, "SDL_GetError");
    find(a.GL_SetAttribute, "SDL_GL_SetAttribute");
    find(a.CreateWindow, "SDL_CreateWindow");
    find(a.DestroyWindow, "SDL_DestroyWindow");
    find(a.GL_CreateContext, "SDL_GL_CreateContext");
    find(a.GL_DeleteContext, "SDL_GL_DeleteContext");
    find(a.GL_SwapWindow, "SDL_GL_SwapWindow");
    find(a.GL_SetSwapInterval, "SDL_GL_SetSwapInterval");
    find(a.GL_GetProcAddress, "SDL_GL_GetProcAddress");
    find(a.GL_GetDrawableSize, "SDL_GL_GetDrawableSize");
    find(a.PollEvent, "SDL_PollEvent");
    find(a.StartTextInput, "SDL_StartTextInput");
    find(a.GetCurrentVideoDriver, "SDL_GetCurrentVideoDriver");
    return a;
  }();
  return api;
}

using namespace gl;

// One full-window triangle; the fragment shader finds its cell, the cell's atlas slot and
// colours, and mixes foreground over background by the glyph's coverage, as the PNG writer does.
// Over the scene the cells are premultiplied layers: each raster pixel's UI opacity (the cell's
// fourth value: upper and lower pixel, and whether a glyph stands there) says how much of the
// scene drawn before them still shows, the clear colour the compositor mixed in taken out again.
// Fully opaque cells come out exactly as before.
constexpr const char* kVertexShaderText = R"(#version 330 core
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// GL counts pixel rows from the bottom and the cells from the top, so the row is flipped with
// window_h first. The slot number is split by slots_per_row: with 64 a row, slot 130 lies in
// column 2 of row 2. The margin right of and below the grid is opaque black, so a clear colour
// never shows there. The final max() catches small negative values, since the cells' colours were
// rounded to 8 bits before the clear colour is subtracted.
constexpr const char* kFragmentShaderText = R"(#version 330 core
uniform usampler2D cells;  // per cell: atlas slot, foreground, background (0xRRGGBB)
uniform sampler2D atlas;   // coverage masks, kSlotsPerRow slots a row
uniform ivec2 grid;        // cells
uniform ivec2 cell_px;     // a cell's pixels, scale included
uniform ivec2 glyph_px;    // a mask's pixels
uniform int scale;
uniform int window_h;
uniform int slots_per_row;
uniform vec3 clear_rgb;    // what the compositor's raster started as
out vec4 colour;
vec3 rgb(uint c) { return vec3(float((c >> 16u) & 255u), float((c >> 8u) & 255u), float(c & 255u)) / 255.0; }
void main() {
  ivec2 p = ivec2(int(gl_FragCoord.x), window_h - 1 - int(gl_FragCoord.y));
  ivec2 c = p / cell_px;
  if (c.x >= grid.x || c.y >= grid.y) { colour = vec4(0.0, 0.0, 0.0, 1.0); return; }
  uvec4 d = texelFetch(cells, c, 0);
  ivec2 in_cell = (p - c * cell_px) / scale;
  int slot = int(d.r);
  ivec2 a = ivec2((slot % slots_per_row) * glyph_px.x + in_cell.x, (slot / slots_per_row) * glyph_px.y + in_cell.y);
  float coverage = texelFetch(atlas, a, 0).r;
  vec3 c3 = mix(rgb(d.b), rgb(d.g), coverage);
  float upper = float(d.a & 255u) / 255.0, lower = float((d.a >> 8u) & 255u) / 255.0;
  float o;
  if ((d.a & 0x10000u) != 0u) {  // a glyph over the mean of both pixels
    o = (upper + lower) * 0.5;
    o = o + (1.0 - o) * coverage;
  } else {
    o = in_cell.y < glyph_px.y / 2 ? upper : lower;
  }
  colour = vec4(max(c3 - clear_rgb * (1.0 - o), vec3(0.0)), o);
}
)";

// The atlas width depends on this, and the shader gets the same value as slots_per_row; add_slot()
// and the shader must split a slot number alike.
constexpr int kSlotsPerRow = 64;
constexpr int kGlyphW = kPngCellWidth, kGlyphH = kPngCellHeight;

// Masks of the block elements, exact, as the PNG writer draws them.
std::vector<uint8_t> block_mask(char32_t g) {
  // 255 is full foreground coverage and 0 is pure background. A glyph that is none of the three
  // blocks gives an empty mask.
  std::vector<uint8_t> m(static_cast<size_t>(kGlyphW * kGlyphH), 0);
  for (int y = 0; y < kGlyphH; ++y) {
    const bool top = y < kGlyphH / 2;
    const bool lit = g == U'\u2588' || (g == U'\u2580' && top) || (g == U'\u2584' && !top);
    if (lit) std::fill_n(m.begin() + y * kGlyphW, kGlyphW, uint8_t{255});
  }
  return m;
}

// Letters and digits pass through by value and function keys by distance from F1, so F3 becomes F1
// + 2; this needs the engine's function keys to be consecutive. Other keys give None, and their
// characters still reach the game through SDL_TEXTINPUT.
engine::KeyCode key_of(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<engine::KeyCode>(k);  // same codes: 'a'..'z'
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<engine::KeyCode>(k);
  if (k >= SDLK_F1 && k <= SDLK_F12)
    return static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_BACKSPACE: return engine::KeyCode::Backspace;
    case SDLK_TAB: return engine::KeyCode::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return engine::KeyCode::Return;
    case SDLK_ESCAPE: return engine::KeyCode::Escape;
    case SDLK_SPACE: return engine::KeyCode::Space;
    case SDLK_DELETE: return engine::KeyCode::Delete;
    case SDLK_UP: return engine::KeyCode::UpArrow;
    case SDLK_DOWN: return engine::KeyCode::DownArrow;
    case SDLK_RIGHT: return engine::KeyCode::RightArrow;
    case SDLK_LEFT: return engine::KeyCode::LeftArrow;
    case SDLK_INSERT: return engine::KeyCode::Insert;
    case SDLK_HOME: return engine::KeyCode::Home;
    case SDLK_END: return engine::KeyCode::End;
    case SDLK_PAGEUP: return engine::KeyCode::PageUp;
    case SDLK_PAGEDOWN: return engine::KeyCode::PageDown;
    default: return engine::KeyCode::None;
  }
}

// Extra buttons give -1, which poll() does not queue.
int button_of(uint8_t b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_MIDDLE: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    default: return -1;
  }
}

}  // namespace

// All the window's state, GL objects included. The methods expect the context made in open() to be
// current on the calling thread.
struct WindowFrontend::Impl {
  WindowOptions options;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  Api gl;
  // The scene's meshes, drawn with the skinning program under the cells; none when it could not
  // be built (the compositor's CPU raster draws them into the cells then).
  std::unique_ptr<GpuSkinningGl> scene_gl;
  std::string scene_gl_error;
  // Programs of other registered shaders with GLSL that materials name, built on first use;
  // none for a shader whose GLSL failed to build (its meshes draw with scene_gl then).
  std::map<std::string, std::unique_ptr<GpuSkinningGl>, std::less<>> shader_programs;
  // Kept after present() so that read_pixels() can draw the same frame again.
  engine::SceneView scene;
  // Borrowed from scene_gl and shader_programs, which keep their programs until close(). Indices
  // match scene.items, so pick_programs() has to run after each new collection.
  std::vector<GpuSkinningGl*> scene_programs;  // per scene item
  bool scene_shown = false;                    // this frame has scene items under the cells
  // Zero means not created yet; close() relies on that to skip what a failed open() never made.
  GLuint program = 0, vao = 0, cell_texture = 0, atlas_texture = 0;
  // GL ignores a value set at location -1, so a uniform missing from the program does no harm by
  // itself.
  GLint u_cells = -1, u_atlas = -1, u_grid = -1, u_cell_px = -1, u_glyph_px = -1, u_scale = -1, u_window_h = -1,
        u_slots = -1, u_clear = -1;
  int scale = 1;
  // The drawable's size, which can exceed the grid by part of a cell on the right and at the
  // bottom.
  int pixel_w = 0, pixel_h = 0;
  engine::ScreenSize size{80, 25};

  CellFont font, wide_font;
  bool have_wide = false;
  std::string wide_font_path = kScreenshotWideFont;
  std::vector<uint8_t> atlas;  // kSlotsPerRow * kGlyphW wide, rows of slots
  int atlas_rows = 0;          // rows of slots allocated
  // The next free slot. Slots are not given back, so the atlas grows with the number of distinct
  // glyphs shown.
  int slots = 0;
  // Set by add_slot() and cleared once draw() has uploaded the atlas.
  bool atlas_dirty = true;
  std::unordered_map<uint64_t, uint32_t> slot_of;  // glyph (and which half of a wide one) -> slot

  Compositor compositor;
  // The cells of the last frame; a width of 0 means that no frame has been presented.
  CellBuffer shown;
  std::vector<uint32_t> cell_data;
  ErrorScreen error_screen;
  // quit stays set once raised, so each later present() asks the runtime to quit again; reload is
  // cleared when it is served.
  bool quit = false, reload = false;
  bool focus_pending = false, focused = true;

  // Does not return. SDL's message is copied before close(), whose own SDL calls could replace it.
  // The closing happens here because a constructor that throws does not get its destructor run.
  void fail(const std::string& what) {
    const std::string why = sdl().GetError ? sdl().GetError() : "";
    close();
    throw std::runtime_error(what + (why.empty() ? "" : ": " + why));
  }

  // The function table and the font are checked before SDL's video starts, so those failures leave
  // nothing to undo. From the window onwards errors go through fail(), which releases what exists
  // so far.
  void open(WindowOptions o) {
    options = std::move(o);
    const SdlVideoApi& s = sdl();
    if (!s.error.empty()) throw std::runtime_error(s.error);
    std::string error;
    if (!font.open(kScreenshotFont, error)) throw std::runtime_error(error);
    // A scale of 0 becomes 1 and a scale of 20 becomes 8; relayout() divides by it, so it must not
    // be zero.
    scale = std::clamp(options.scale, 1, 8);
    size = {std::max(1, options.size.columns), std::max(1, options.size.rows)};
    if (s.InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
      throw std::runtime_error(std::string("cannot start SDL's video: ") + s.GetError());
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    s.GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    s.GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    s.GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    s.GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    s.GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);  // the scene's meshes are depth-tested
    window = s.CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                            size.columns * kGlyphW * scale, size.rows * kGlyphH * scale,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!window) fail("cannot open a window");
    context = s.GL_CreateContext(window);
    if (!context) fail("cannot get OpenGL 3.3 core");
    if (std::string missing = gl.load(s.GL_GetProcAddress); !missing.empty()) fail("OpenGL has no " + missing);
    s.GL_SetSwapInterval(0);  // the frame loop paces itself
    // Turns on the SDL_TEXTINPUT events from which poll() takes typed characters.
    s.StartTextInput();
    // Nothing can be shown without this program, so its failure ends open(). The scene program
    // after it is optional.
    build_cell_program();
    try {
      scene_gl = std::make_unique<GpuSkinningGl>(s.GL_GetProcAddress);
      // Reached only when the program was built. If the constructor throws, the compositor goes on
      // drawing the meshes itself, so they do not vanish.
      compositor.set_scene_drawn_by_caller(true);
    } catch (const std::exception& e) {
      scene_gl_error = e.what();
    }
    // The triangle has no vertex attributes, but a core profile still refuses to draw without a
    // bound vertex array.
    gl.GenVertexArrays(1, &vao);
    gl.GenTextures(1, &cell_texture);
    gl.GenTextures(1, &atlas_texture);
    for (GLuint t : {cell_texture, atlas_texture}) {
      gl.BindTexture(kTexture2D, t);
      // The default minifying filter expects mipmaps, and integer textures such as the cells'
      // cannot be filtered linearly; either would leave the texture incomplete.
      gl.TexParameteri(kTexture2D, kTextureMinFilter, kNearest);
      gl.TexParameteri(kTexture2D, kTextureMagFilter, kNearest);
      gl.TexParameteri(kTexture2D, kTextureWrapS, kClampToEdge);
      gl.TexParameteri(kTexture2D, kTextureWrapT, kClampToEdge);
    }
    // The system may not have granted the requested size, so the grid is taken from the real
    // drawable.
    relayout();
  }

  // GL objects go first, while their context still exists, then the context, then the window. Both
  // handles are cleared, so a second call does nothing.
  void close() {
    const SdlVideoApi& s = sdl();
    if (context) {
      scene_gl.reset();
      shader_programs.clear();
      if (program) gl.DeleteProgram(program);
      if (vao) gl.DeleteVertexArrays(1, &vao);
      if (cell_texture) gl.DeleteTextures(1, &cell_texture);
      if (atlas_texture) gl.DeleteTextures(1, &atlas_texture);
      s.GL_DeleteContext(context);
      context = nullptr;
    }
    if (window) {
      s.DestroyWindow(window);
      window = nullptr;
      s.QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
  }

  // fail() throws, so the lookups below run only with a linked program. The names must match the
  // shader text: a misspelt one gives -1 and its value is silently dropped.
  void build_cell_program() {
    try {
      program = build_program(gl, "the cell shader", kVertexShaderText, kFragmentShaderText);
    } catch (const std::exception& e) {
      fail(e.what());
    }
    u_cells = gl.GetUniformLocation(program, "cells");
    u_atlas = gl.GetUniformLocation(program, "atlas");
    u_grid = gl.GetUniformLocation(program, "grid");
    u_cell_px = gl.GetUniformLocation(program, "cell_px");
    u_glyph_px = gl.GetUniformLocation(program, "glyph_px");
    u_scale = gl.GetUniformLocation(program, "scale");
    u_window_h = gl.GetUniformLocation(program, "window_h");
    u_slots = gl.GetUniformLocation(program, "slots_per_row");
    u_clear = gl.GetUniformLocation(program, "clear_rgb");
  }

  // The grid that fits the drawable at the cell size, at least one cell.
  void relayout() {
    // Whole cells only: with cells 16 pixels wide, a 1000 pixel drawable holds 62 columns and
    // leaves 8 pixels over. A drawable smaller than one cell still gets a 1 x 1 grid.
    sdl().GL_GetDrawableSize(window, &pixel_w, &pixel_h);
    size = {std::max(1, pixel_w / (kGlyphW * scale)), std::max(1, pixel_h / (kGlyphH * scale))};
  }

  // Copies one cell's worth of a mask into the next slot. mask_w is the length of a mask row and
  // from_x the column to start at, so the right half of a two-column glyph is read with mask_w = 2
  // * kGlyphW and from_x = kGlyphW.
  uint32_t add_slot(const std::vector<uint8_t>& mask, int mask_w, int from_x) {
    const uint32_t slot = static_cast<uint32_t>(slots++);
    const int row = static_cast<int>(slot) / kSlotsPerRow, col = static_cast<int>(slot) % kSlotsPerRow;
    if (row >= atlas_rows) {
      // Starts with 4 rows, 256 slots; slot 256 falls in row 4 and doubles that to 8. The row
      // length stays the same, so resize() keeps the masks already stored in place.
      atlas_rows = std::max(4, atlas_rows * 2);
      atlas.resize(static_cast<size_t>(atlas_rows) * kGlyphH * kSlotsPerRow * kGlyphW, 0);
    }
    const size_t stride = static_cast<size_t>(kSlotsPerRow) * kGlyphW;
    for (int y = 0; y < kGlyphH; ++y) {
      for (int x = 0; x < kGlyphW; ++x) {
        atlas[(static_cast<size_t>(row) * kGlyphH + y) * stride + static_cast<size_t>(col) * kGlyphW + x] =
            mask[static_cast<size_t>(y * mask_w + from_x + x)];
      }
    }
    atlas_dirty = true;
    return slot;
  }

  // The atlas slot of a glyph; `half` 1 or 2 for the left or right half of a two-column glyph.
  uint32_t slot(char32_t g, int half) {
    // The half sits above the 32 bits of the code point, so both halves and the plain form have
    // separate entries: the left half of U+4E00 has the key 0x100004E00.
    const uint64_t key = static_cast<uint64_t>(g) | (static_cast<uint64_t>(half) << 32);
    if (auto it = slot_of.find(key); it != slot_of.end()) return it->second;
    uint32_t s = 0;
    if (half == 0) {
      // Block elements come from block_mask() rather than the font, so their edges fall exactly on
      // the cell's border or middle and neighbouring cells join without a gap.
      s = is_block_element(g) ? add_slot(block_mask(g), kGlyphW, 0) : add_slot(font.mask(g), kGlyphW, 0);
    } else {
      // The wide font is opened when the first two-column glyph comes up, not in open().
      if (!have_wide) {
        std::string ignored;
        have_wide = wide_font.open(wide_font_path, ignored, 2);
        if (!have_wide) wide_font_path.clear();  // tried once
      }
      // Without a wide font both halves share the slot of '?'. The inner call has half 0, so it
      // cannot come back to this branch, and it may add to slot_of because no iterator is held
      // across it.
      s = have_wide ? add_slot(wide_font.mask(g), 2 * kGlyphW, half == 1 ? 0 : kGlyphW) : slot(U'?', 0);
    }
    slot_of.emplace(key, s);
    return s;
  }

  // The fourth value of a cell: its upper and lower pixel's UI opacity (0..255), and 0x10000 when
  // a glyph stands over them. Opaque wherever no scene is drawn under the cells.
  uint32_t cell_opacity(int x, int y, bool glyph) const {
    // Packs three values into one: an opaque upper pixel, a half-opaque lower one and a glyph give
    // 0x180FF, as 0.5 rounds to 128.
    const uint32_t flag = glyph ? 0x10000u : 0u;
    const auto& op = compositor.opacity();
    const size_t w = static_cast<size_t>(shown.width());
    // The opacity raster has two rows for each row of cells: at a width of 80, cell (3, 2) has its
    // upper pixel at 4 * 80 + 3 = 323 and its lower one at 403.
    const size_t upper = static_cast<size_t>(2 * y) * w + static_cast<size_t>(x), lower = upper + w;
    // The size test covers a raster smaller than the grid; such cells count as opaque instead of
    // being read past the end.
    if (!scene_shown || op.size() < lower + 1) return 0xFFFFu | flag;
    auto byte = [](float a) { return static_cast<uint32_t>(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(op[upper]) | byte(op[lower]) << 8 | flag;
  }

  // Per cell: slot, foreground, background and opacity, as the PNG writer reads the cells.
  void pack_cells() {
    // Looking up slots can add glyphs to the atlas, so this has to run before draw() uploads it.
    const int w = shown.width(), h = shown.height();
    cell_data.assign(static_cast<size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const char32_t g = shown_glyph(shown, x, y);
        Cell c = shown.at(x, y);
        uint32_t s = 0;
        // The right half of a two-column glyph takes its glyph and colours from the cell on its
        // left, so a tail needs its head in the column before it.
        if (g == kWideTail) {
          c = shown.at(x - 1, y);  // the glyph is drawn in its own colours across both cells
          s = slot(shown.at(x - 1, y).glyph, 2);
        } else if (!is_block_element(g) && engine::glyph_columns(g) == 2) {
          s = slot(g, 1);
        } else {
          s = slot(g, 0);
        }
        // Four 32-bit values a cell, in the order in which the shader reads r, g, b and a.
        uint32_t* d = &cell_data[(static_cast<size_t>(y) * w + x) * 4];
        d[0] = s;
        d[1] = c.fg & 0xFFFFFF;
        d[2] = c.bg & 0xFFFFFF;
        d[3] = cell_opacity(x, y, !is_block_element(g));
      }
    }
  }

  // Paints the whole window from shown, scene and the compositor's last result without changing
  // them, so it can be called again for the same frame, as read_pixels() does.
  void draw() {
    pack_cells();
    gl.PixelStorei(kUnpackAlignment, 1);
    gl.ActiveTexture(kTexture0);
    gl.BindTexture(kTexture2D, cell_texture);
    // An unsigned integer format hands slot numbers and packed colours to the shader exactly. The
    // texture is specified anew each frame, so a changed grid size needs no extra step.
    gl.TexImage2D(kTexture2D, 0, static_cast<GLint>(kRgba32ui), shown.width(), shown.height(), 0, kRgbaInteger,
                  kUnsignedInt, cell_data.data());
    gl.ActiveTexture(kTexture0 + 1);
    gl.BindTexture(kTexture2D, atlas_texture);
    if (atlas_dirty) {
      gl.TexImage2D(kTexture2D, 0, static_cast<GLint>(kR8), kSlotsPerRow * kGlyphW, atlas_rows * kGlyphH, 0, kRed,
                    kUnsignedByte, atlas.data());
      atlas_dirty = false;
    }
    gl.Viewport(0, 0, pixel_w, pixel_h);
    const uint32_t clear = compositor.clear_colour();
    const float cr = static_cast<float>((clear >> 16) & 255) / 255, cg = static_cast<float>((clear >> 8) & 255) / 255,
                cb = static_cast<float>(clear & 255) / 255;
    // With a scene, the background has to be the colour the compositor started from, because
    // translucent cells let it through. Without one, every cell is opaque and black is enough.
    gl.ClearColor(scene_shown ? cr : 0, scene_shown ? cg : 0, scene_shown ? cb : 0, 1);
    gl.ClearDepth(1);
    gl.Clear(kColorBufferBit | kDepthBufferBit);
    // The meshes must be in the buffer before the cells, which are blended over them.
    if (scene_shown) draw_scene();
    gl.Enable(kBlend);
    // The shader's colour is already multiplied by its opacity. For a UI value of 0.8 at opacity
    // 0.25 over a clear value of 0.2, the cell holds 0.35; the shader takes out 0.75 * 0.2 and
    // leaves 0.2, and blending adds 0.75 of the scene behind it.
    gl.BlendFunc(kOne, kOneMinusSrcAlpha);
    // draw_scene() narrows the viewport to the grid, while the cell pass covers the margin too.
    gl.Viewport(0, 0, pixel_w, pixel_h);
    gl.UseProgram(program);
    gl.Uniform3f(u_clear, cr, cg, cb);
    gl.Uniform1i(u_cells, 0);
    gl.Uniform1i(u_atlas, 1);
    gl.Uniform2i(u_grid, shown.width(), shown.height());
    gl.Uniform2i(u_cell_px, kGlyphW * scale, kGlyphH * scale);
    gl.Uniform2i(u_glyph_px, kGlyphW, kGlyphH);
    gl.Uniform1i(u_scale, scale);
    gl.Uniform1i(u_window_h, pixel_h);
    gl.Uniform1i(u_slots, kSlotsPerRow);
    gl.BindVertexArray(vao);
    // Vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3), a triangle that contains the
    // whole window.
    gl.DrawArrays(kTriangles, 0, 3);
    gl.Disable(kBlend);
  }

  // The program each scene item draws with: its material's registered shader when that has GLSL,
  // else the skinning shader's (unlit, as the CPU raster draws every mesh).
  void pick_programs(const engine::ShaderRegistry& shaders) {
    // Every item starts with the skinning program, so each entry is usable whatever the lookups
    // below find. The caller makes sure that scene_gl exists.
    scene_programs.assign(scene.items.size(), scene_gl.get());
    for (size_t i = 0; i < scene.items.size(); ++i) {
      const std::string& name = scene.items[i].shaderName;
      if (name == engine::kGpuSkinningShader) continue;
      const engine::Shader* shader = shaders.Find(name);
      // An unregistered shader, or one without both GLSL stages, keeps the default program.
      if (!shader || shader->vertexSource.empty() || shader->fragmentSource.empty()) continue;
      auto it = shader_programs.find(name);
      if (it == shader_programs.end()) {
        std::unique_ptr<GpuSkinningGl> built;
        try {
          built = std::make_unique<GpuSkinningGl>(sdl().GL_GetProcAddress, *shader);
        } catch (const std::exception& e) {
          engine::log().warning(std::string("the window draws '") + name + "' unlit: " + e.what());
        }
        // A failed build is stored as a null entry, so it is not tried again each frame and its
        // warning is logged once for a name.
        it = shader_programs.emplace(name, std::move(built)).first;
      }
      if (it->second) scene_programs[i] = it->second.get();
    }
  }

  // The scene's meshes over the cell grid's pixels, depth-tested, in the order the CPU raster
  // draws them.
  void draw_scene() {
    // Measured in whole cells rather than the drawable, so the meshes line up with the UI cells
    // above them.
    const int grid_w = shown.width() * kGlyphW * scale, grid_h = shown.height() * kGlyphH * scale;
    if (grid_w <= 0 || grid_h <= 0) return;
    // GL places a viewport by its lower edge: a 400 pixel grid in a 405 pixel drawable starts at
    // 5, which leaves the spare pixels at the bottom.
    gl.Viewport(0, pixel_h - grid_h, grid_w, grid_h);  // the grid starts at the window's top
    gl.Enable(kDepthTest);
    gl.DepthFunc(kLess);
    const float aspect = static_cast<float>(grid_w) / static_cast<float>(grid_h);
    // One matrix is reused for all items; an item for which scene_object_to_clip() returns false
    // is skipped.
    std::array<float, 16> m{};
    for (size_t i = 0; i < scene.items.size(); ++i)
      if (scene_object_to_clip(scene, scene.items[i], aspect, m)) scene_programs[i]->draw(scene.items[i], m.data());
    // Every built program is told that the frame is over, even one that drew nothing in it.
    scene_gl->end_frame();
    for (auto& [name, p] : shader_programs)
      if (p) p->end_frame();
    // The cell triangle lies at depth 0, so with the test left on, nearer meshes would hide the
    // UI.
    gl.Disable(kDepthTest);
  }

  // A pointer position in UI units (origin lower left, y up; a cell is 1 wide and 2 high).
  engine::Vector2 ui_point(int px, int py) const {
    // SDL's y grows downwards and the UI's upwards, two units a row: with 25 rows, the middle of
    // the top row is 0.5 cells down and becomes 50 - 1 = 49. The clamp stops just short of the far
    // edges, so a pointer in the margin counts as being in the last column or row.
    const float cw = static_cast<float>(kGlyphW * scale), ch = static_cast<float>(kGlyphH * scale);
    const float x = std::clamp(static_cast<float>(px) / cw, 0.0f, static_cast<float>(size.columns) - 0.001f);
    const float y = std::clamp(static_cast<float>(py) / ch, 0.0f, static_cast<float>(size.rows) - 0.001f);
    return {x, static_cast<float>(size.rows * 2) - 2 * y};
  }

  // Continue needs no action here, since draw() repaints the whole window every frame. The other
  // two only set flags for present().
  void take_error_key(const TerminalEvent& e) {
    switch (error_screen.key(e)) {
      case ErrorScreen::Action::None:
      case ErrorScreen::Action::Continue: break;
      case ErrorScreen::Action::Reload: reload = true; break;
      case ErrorScreen::Action::Quit: quit = true; break;
    }
  }

  // Empties SDL's queue without waiting. Whatever needs the runtime is only noted here, as just
  // present() receives it.
  void poll(engine::Input& input) {
    SDL_Event ev;
    while (sdl().PollEvent(&ev)) {
      switch (ev.type) {
        case SDL_QUIT: quit = true; break;
        case SDL_WINDOWEVENT:
          // One resize can raise both events; relayout() measures the window afresh, so running it
          // twice is harmless.
          if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_RESIZED) {
            relayout();
          } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            const bool now = ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            // Once set, the flag lasts until present(), even if focus is lost and regained within
            // one poll; the runtime is then told only the final state.
            focus_pending = now != focused || focus_pending;
            focused = now;
          }
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          const SDL_Keycode k = ev.key.keysym.sym;
          const bool down = ev.type == SDL_KEYDOWN;
          // Tested before the error screen and the key mapping, so Ctrl-Q quits in either state
          // and the game does not see the press.
          if (down && k == SDLK_q && (ev.key.keysym.mod & KMOD_CTRL)) {
            quit = true;
            break;
          }
          const engine::KeyCode key = key_of(k);
          if (error_screen.showing()) {  // the game gets no input while the screen is up
            if (down) {
              TerminalEvent e;
              e.key = key;
              // Text events are dropped while the error screen is up, so the character is taken
              // from the key code. Codes outside printable ASCII, such as the arrows, carry no
              // text.
              e.text = k >= 32 && k < 127 ? static_cast<char32_t>(k) : 0;
              take_error_key(e);
            }
            break;
          }
          if (key != engine::KeyCode::None) {
            // A held key repeats for text entries only: GetKeyDown still sees one press.
            if (!ev.key.repeat) {
              input.queue_key(key, down);
            } else if (down) {
              input.queue_key_repeat(key);
            }
          }
          break;
        }
        case SDL_TEXTINPUT: {
          if (error_screen.showing()) break;
          const std::string_view text(ev.text.text);
          // next_utf8() moves i forward, hence no increment; one event can hold several
          // characters.
          for (size_t i = 0; i < text.size();) input.queue_text(engine::next_utf8(text, i));
          break;
        }
        case SDL_MOUSEMOTION:
          if (!error_screen.showing()) input.queue_pointer_move(ui_point(ev.motion.x, ev.motion.y));
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          if (error_screen.showing()) break;
          // The move is queued first so that the button takes effect where the click happened,
          // even if no motion event preceded it.
          input.queue_pointer_move(ui_point(ev.button.x, ev.button.y));
          if (const int b = button_of(ev.button.button); b >= 0) input.queue_button(b, ev.type == SDL_MOUSEBUTTONDOWN);
          break;
        case SDL_MOUSEWHEEL:
          // A wheel event counts as one step whatever its size, so a y of 3 scrolls by 1; purely
          // sideways movement is ignored.
          if (!error_screen.showing() && ev.wheel.y != 0)
            input.queue_scroll({0, static_cast<float>(ev.wheel.y > 0 ? 1 : -1)});
          break;
        default: break;
      }
    }
  }

  // Focus, quit and reload are handled before composing, so this frame already reflects them. A
  // quit request does not cut the frame short: it is still drawn and swapped.
  void present(engine::Runtime& runtime) {
    if (focus_pending) {
      focus_pending = false;
      runtime.SetFocus(focused);
    }
    if (quit) runtime.Quit();
    if (reload) {
      // Cleared before the callback runs, so one key press causes one reload. Old failures are
      // forgotten first, so the error screen does not come up again for them.
      reload = false;
      runtime.forget_failures();
      if (options.reload) options.reload();
    }
    if (error_screen.update(runtime)) {
      if (shown.width() != size.columns || shown.height() != size.rows) shown.resize(size.columns, size.rows);
      error_screen.draw(shown);
      // Makes cell_opacity() treat every cell as opaque, so no meshes from an earlier frame show
      // through the error text.
      scene_shown = false;
    } else {
      // Without scene_gl no scene is collected, and the compositor has drawn the meshes into the
      // cells instead. An empty scene also takes the plain path with opaque cells.
      scene_shown = scene_gl && engine::collect_scene_view(runtime, scene) && !scene.items.empty();
      if (scene_shown) pick_programs(engine::ShaderRegistry::of(runtime));
      compositor.compose(runtime, size, shown);
    }
    draw();
    // After the swap the back buffer's contents are undefined, so nothing may count on finding
    // this frame there.
    sdl().GL_SwapWindow(window);
  }
};

bool WindowFrontend::built() { return true; }

// If open() throws, impl_ is still freed but ~WindowFrontend() does not run.
WindowFrontend::WindowFrontend(WindowOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->open(std::move(options));
}

WindowFrontend::~WindowFrontend() { impl_->close(); }

engine::ScreenSize WindowFrontend::screen_size() const { return impl_->size; }
void WindowFrontend::poll_input(engine::Input& input) { impl_->poll(input); }
void WindowFrontend::present(engine::Runtime& runtime) { impl_->present(runtime); }
const CellBuffer& WindowFrontend::frame() const { return impl_->shown; }
bool WindowFrontend::showing_error() const { return impl_->error_screen.showing(); }
int WindowFrontend::pixel_width() const { return impl_->pixel_w; }
int WindowFrontend::pixel_height() const { return impl_->pixel_h; }
int WindowFrontend::cell_pixel_width() const { return kGlyphW * impl_->scale; }
int WindowFrontend::cell_pixel_height() const { return kGlyphH * impl_->scale; }

std::string WindowFrontend::renderer() const {
  // GL returns null for these strings when it has no answer, for instance without a current
  // context; each missing part is shown as "?".
  const unsigned char* r = impl_->gl.GetString(kRenderer);
  const unsigned char* v = impl_->gl.GetString(kVersion);
  const char* driver = sdl().GetCurrentVideoDriver();
  return std::string(r ? reinterpret_cast<const char*>(r) : "?") + ", OpenGL " +
         (v ? reinterpret_cast<const char*>(v) : "?") + ", SDL video driver " + (driver ? driver : "?");
}

WindowFrontend::GlLookup WindowFrontend::gl_lookup() const { return sdl().GL_GetProcAddress; }

// Returns rows from the top, three bytes a pixel, without padding. On failure error is set and out
// is left untouched.
bool WindowFrontend::read_pixels(WindowPixels& out, std::string& error) {
  Impl& m = *impl_;
  if (m.shown.width() == 0) {
    error = "no frame was shown yet";
    return false;
  }
  // The last swap left the back buffer undefined, so the frame is drawn into it again and read
  // before any further swap.
  m.draw();
  out.width = m.pixel_w;
  out.height = m.pixel_h;
  std::vector<uint8_t> bottom_up(static_cast<size_t>(out.width) * out.height * 3);
  // The default alignment of 4 pads rows: 5 pixels take 15 bytes but would be written as 16,
  // running past the end of bottom_up.
  m.gl.PixelStorei(kPackAlignment, 1);
  m.gl.ReadBuffer(kBack);
  m.gl.ReadPixels(0, 0, out.width, out.height, kRgb, kUnsignedByte, bottom_up.data());
  out.rgb.resize(bottom_up.size());
  const size_t row = static_cast<size_t>(out.width) * 3;
  // GL delivers the lowest row first, so the rows are copied in reverse: in a picture 400 high,
  // row 0 comes from row 399.
  for (int y = 0; y < out.height; ++y)
    std::copy_n(&bottom_up[static_cast<size_t>(out.height - 1 - y) * row], row, &out.rgb[static_cast<size_t>(y) * row]);
  return true;
}

bool WindowFrontend::write_png(const std::string& path, std::string& error) {
  WindowPixels px;
  if (!read_pixels(px, error)) return false;
  // The last argument is the distance between rows in bytes, which matches the unpadded rows of
  // read_pixels(). A result of 0 means the file was not written.
  if (stbi_write_png(path.c_str(), px.width, px.height, 3, px.rgb.data(), px.width * 3) == 0) {
    error = "cannot write '" + path + "'";
    return false;
  }
  return true;
}

#else  // no SDL2 at build time

// Just enough for frame() to compile.
struct WindowFrontend::Impl {
  CellBuffer shown;
};

// Lets a caller find out that there is no window support without running into the constructor's
// exception.
bool WindowFrontend::built() { return false; }
// Always throws, so no object ever exists to call the members below on; they are defined so that
// code using the class still links.
WindowFrontend::WindowFrontend(WindowOptions) {
  throw std::runtime_error("this build of kel has no window frontend (SDL2 was not found when it was built)");
}
// Defaulted here rather than in the class, because impl_ can only be deleted where Impl is a
// complete type.
WindowFrontend::~WindowFrontend() = default;
engine::ScreenSize WindowFrontend::screen_size() const { return {}; }
void WindowFrontend::poll_input(engine::Input&) {}
void WindowFrontend::present(engine::Runtime&) {}
const CellBuffer& WindowFrontend::frame() const { return impl_->shown; }
bool WindowFrontend::showing_error() const { return false; }
int WindowFrontend::pixel_width() const { return 0; }
int WindowFrontend::pixel_height() const { return 0; }
int WindowFrontend::cell_pixel_width() const { return 0; }
int WindowFrontend::cell_pixel_height() const { return 0; }
std::string WindowFrontend::renderer() const { return {}; }
WindowFrontend::GlLookup WindowFrontend::gl_lookup() const { return nullptr; }
bool WindowFrontend::read_pixels(WindowPixels&, std::string& error) {
  error = "no window frontend in this build";
  return false;
}
bool WindowFrontend::write_png(const std::string&, std::string& error) {
  error = "no window frontend in this build";
  return false;
}

#endif

}  // namespace kel::frontend
