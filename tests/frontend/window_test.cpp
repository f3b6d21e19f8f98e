// The window frontend on a real display (Xvfb with Mesa's software OpenGL: ctest runs these under
// xvfb-run as frontend.window_xvfb; without a display they are skipped): the demo's frame read
// back from the window matches the headless PNG of the same frame, and keys, clicks, focus
// changes and a resize reach the game through SDL's event queue.
#include <gtest/gtest.h>

#if KEL_HAVE_SDL
#include <SDL2/SDL.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>

#include "engine/object/component.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "frontend/screenshot.h"
#include "frontend/window_frontend.h"
#include "support/demo_package.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/ui_builder.h"

namespace {

using engine::KeyCode;

bool have_display() {
  const char* d = std::getenv("DISPLAY");
  return kel::frontend::WindowFrontend::built() && d && *d;
}

#define NEED_DISPLAY() \
  if (!have_display()) GTEST_SKIP() << "no display (run under xvfb-run) or no window frontend in this build"

struct Rgb {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
};

Rgb load_png(const std::string& path) {
  Rgb out;
  int n = 0;
  unsigned char* p = stbi_load(path.c_str(), &out.w, &out.h, &n, 3);
  if (p) {
    out.px.assign(p, p + static_cast<size_t>(out.w) * out.h * 3);
    stbi_image_free(p);
  }
  return out;
}

// The same frame of the demo, headless (the PNG screenshot drawn on the CPU) and in a window
// (read back from the GL framebuffer): same size, every channel within kTolerance levels.
TEST(WindowFrontend, TheDemoInAWindowMatchesTheHeadlessScreenshot) {
  NEED_DISPLAY();
  constexpr int kTolerance = 2;
  kel::test::TempDir dir;
  const kel::test::DemoPackage demo = kel::test::PackDemo(dir.path());
  ASSERT_FALSE(demo.package.empty()) << demo.error;
  const std::string headless = (dir.path() / "headless.png").string(), window = (dir.path() / "window.png").string();
  for (const auto& [frontend, shot] : {std::pair{"headless", headless}, std::pair{"window", window}}) {
    auto r =
        kel::test::run_process({KEL_BINARY, "run", demo.package, "--frontend", frontend, "--fixed-dt", "--frames", "45",
                                "--size", "100x30", "--data", (dir.path() / frontend).string(), "--screenshot", shot});
    ASSERT_EQ(r.exit_code, 0) << frontend << ": " << r.err;
  }
  const Rgb a = load_png(headless), b = load_png(window);
  ASSERT_EQ(a.w, 100 * kel::frontend::kPngCellWidth);
  ASSERT_EQ(a.h, 30 * kel::frontend::kPngCellHeight);
  ASSERT_EQ(b.w, a.w);
  ASSERT_EQ(b.h, a.h);
  int worst = 0;
  size_t differing = 0;
  for (size_t i = 0; i < a.px.size(); ++i) {
    const int d = std::abs(static_cast<int>(a.px[i]) - static_cast<int>(b.px[i]));
    worst = std::max(worst, d);
    differing += d != 0;
  }
  EXPECT_LE(worst, kTolerance) << differing << " channels differ";
  // The frame is not blank: the title's glyphs are drawn.
  size_t lit = 0;
  for (uint8_t v : b.px) lit += v > 128;
  EXPECT_GT(lit, 1000u);
}

// Records what reaches the game's behaviours.
class Probe : public engine::Behaviour {
 public:
  int a_down = 0, focus_lost = 0, focus_gained = 0;
  void Update() override {
    if (runtime().input().GetKeyDown(KeyCode::A)) ++a_down;
  }
  void OnApplicationFocus(bool focused) override { ++(focused ? focus_gained : focus_lost); }
};

struct WindowUi {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  Probe* probe = nullptr;
  int clicks = 0;
  WindowUi() {
    auto& canvas = kel::test::make_canvas(rt);
    rt.CreateGameObject("EventSystem").AddComponent<engine::EventSystem>();
    probe = &rt.CreateGameObject("Probe").AddComponent<Probe>();
    // The button: the lowest row, columns 0 to 5.
    auto& b = kel::test::make_rect(rt, "Button", canvas, kel::test::at({0, 0}, {6, 2})).gameObject();
    b.AddComponent<engine::Image>().set_color({0, 0, 1, 1});
    b.AddComponent<engine::Button>().onClick().AddListener([this] { ++clicks; });
  }
};

SDL_Event key_event(bool down, SDL_Keycode sym) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = sym;
  return e;
}

SDL_Event button_event(bool down, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event window_event(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

TEST(WindowFrontend, KeysClicksAndFocusReachTheGame) {
  NEED_DISPLAY();
  WindowUi ui;
  kel::frontend::WindowOptions o;
  o.size = {20, 4};
  o.scale = 2;
  kel::frontend::WindowFrontend window(o);
  ui.rt.set_frontend(&window);
  ui.rt.step(1.0 / 30);
  ASSERT_EQ(window.cell_pixel_width(), 2 * kel::frontend::kPngCellWidth);
  ASSERT_EQ(window.pixel_height(), 4 * window.cell_pixel_height());

  SDL_Event e = key_event(true, SDLK_a);
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  ui.rt.step(1.0 / 30);
  EXPECT_EQ(ui.probe->a_down, 1);
  e = key_event(false, SDLK_a);
  SDL_PushEvent(&e);
  ui.rt.step(1.0 / 30);
  EXPECT_EQ(ui.probe->a_down, 1);

  // A click in the lowest row over the button; one in the row above it misses.
  const int row_px = window.cell_pixel_height();
  for (const auto& [x, y, clicks] : {std::tuple{3 * 20 + 5, 3 * row_px + 5, 1}, std::tuple{3 * 20, 2 * row_px + 5, 1},
                                     std::tuple{5 * 20 + 19, 4 * row_px - 1, 2}}) {
    e = button_event(true, x, y);
    SDL_PushEvent(&e);
    ui.rt.step(1.0 / 30);
    e = button_event(false, x, y);
    SDL_PushEvent(&e);
    ui.rt.step(1.0 / 30);
    EXPECT_EQ(ui.clicks, clicks) << "click at " << x << "," << y;
  }

  // The wheel: one step up, then one down.
  for (const int step : {1, -1}) {
    e = SDL_Event{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = step;
    SDL_PushEvent(&e);
    ui.rt.step(1.0 / 30);
    EXPECT_EQ(ui.rt.input().mouseScrollDelta().y, static_cast<float>(step));
  }

  e = window_event(SDL_WINDOWEVENT_FOCUS_LOST);
  SDL_PushEvent(&e);
  ui.rt.step(1.0 / 30);
  EXPECT_EQ(ui.probe->focus_lost, 1);
  EXPECT_FALSE(ui.rt.application().isFocused);
  e = window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  SDL_PushEvent(&e);
  ui.rt.step(1.0 / 30);
  EXPECT_EQ(ui.probe->focus_gained, 1);
  EXPECT_TRUE(ui.rt.application().isFocused);

  // Closing the window quits the application.
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  ui.rt.step(1.0 / 30);
  EXPECT_TRUE(ui.rt.application().quitRequested);
  ui.rt.set_frontend(nullptr);
}

// Shows the cells of a frame as text, one line per row.
std::string frame_text(const kel::frontend::CellBuffer& f) {
  std::string out;
  for (int y = 0; y < f.height(); ++y) {
    for (int x = 0; x < f.width(); ++x)
      out.push_back(f.at(x, y).glyph < 128 ? static_cast<char>(f.at(x, y).glyph) : '?');
    out.push_back('\n');
  }
  return out;
}

// A resize lays the grid out again at the cells that fit (a part cell left over stays black), and
// the canvas follows: the button anchored to the lower-left corner is in the new lowest row.
TEST(WindowFrontend, AResizeLaysTheCanvasOutAgain) {
  NEED_DISPLAY();
  WindowUi ui;
  kel::frontend::WindowOptions o;
  o.size = {20, 4};
  kel::frontend::WindowFrontend window(o);
  ui.rt.set_frontend(&window);
  ui.rt.step(1.0 / 30);
  ASSERT_EQ(window.screen_size().columns, 20);
  ASSERT_EQ(window.screen_size().rows, 4);
  const int cw = window.cell_pixel_width(), ch = window.cell_pixel_height();
  SDL_Window* sdl_window = SDL_GL_GetCurrentWindow();
  ASSERT_NE(sdl_window, nullptr);
  SDL_SetWindowSize(sdl_window, 31 * cw + 3, 9 * ch + 7);
  // The X server answers the resize in its own time: frames go on until the frontend has seen it.
  for (int i = 0; i < 400 && window.screen_size().columns == 20; ++i) {
    ui.rt.step(1.0 / 30);
    SDL_Delay(5);
  }
  ui.rt.step(1.0 / 30);
  EXPECT_EQ(window.screen_size().columns, 31);
  EXPECT_EQ(window.screen_size().rows, 9);
  EXPECT_EQ(window.frame().width(), 31);
  EXPECT_EQ(window.frame().height(), 9);
  EXPECT_EQ(window.pixel_width(), 31 * cw + 3);

  kel::frontend::WindowPixels px;
  std::string error;
  ASSERT_TRUE(window.read_pixels(px, error)) << error;
  ASSERT_EQ(px.width, 31 * cw + 3);
  ASSERT_EQ(px.height, 9 * ch + 7);
  auto pixel = [&](int x, int y) {
    const uint8_t* p = &px.rgb[(static_cast<size_t>(y) * px.width + x) * 3];
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  };
  // The button's blue fills the new lowest row's first cells, and not the row above.
  EXPECT_EQ(pixel(2, 8 * ch + 2), 0x0000FFu);
  EXPECT_NE(pixel(2, 7 * ch + 2), 0x0000FFu);
  EXPECT_EQ(pixel(31 * cw + 1, 2), 0u);  // past the last whole cell

  SDL_Event e = button_event(true, 2, 8 * ch + 2);
  SDL_PushEvent(&e);
  ui.rt.step(1.0 / 30);
  e = button_event(false, 2, 8 * ch + 2);
  SDL_PushEvent(&e);
  ui.rt.step(1.0 / 30);
  EXPECT_EQ(ui.clicks, 1);
  ui.rt.set_frontend(nullptr);
}

// A failure brings the error screen up in the window; the game gets no keys while it is up, and
// C sends it away.
TEST(WindowFrontend, TheErrorScreenShowsInTheWindow) {
  NEED_DISPLAY();
  WindowUi ui;
  kel::frontend::WindowOptions o;
  o.size = {60, 20};
  kel::frontend::WindowFrontend window(o);
  ui.rt.set_frontend(&window);
  ui.rt.step(1.0 / 30);
  EXPECT_FALSE(window.showing_error());
  ui.rt.report_failure("LuaScripts/panels/TitlePanel.lua:15: attempt to index a nil value");
  ui.rt.step(1.0 / 30);
  ASSERT_TRUE(window.showing_error());
  EXPECT_NE(frame_text(window.frame()).find("TitlePanel.lua:15"), std::string::npos) << frame_text(window.frame());

  SDL_Event e = key_event(true, SDLK_a);
  SDL_PushEvent(&e);
  ui.rt.step(1.0 / 30);
  EXPECT_EQ(ui.probe->a_down, 0);
  EXPECT_TRUE(window.showing_error());
  e = key_event(true, SDLK_c);
  SDL_PushEvent(&e);
  ui.rt.step(1.0 / 30);
  EXPECT_FALSE(window.showing_error());
  EXPECT_EQ(frame_text(window.frame()).find("TitlePanel.lua:15"), std::string::npos);
  ui.rt.set_frontend(nullptr);
}

}  // namespace

#endif  // KEL_HAVE_SDL
