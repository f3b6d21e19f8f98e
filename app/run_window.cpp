/*
 * Opens the window a game is drawn in and saves its last frame to a file, turning failures into a
 * stderr line plus a null or false result.
 */
#include "app/run_window.h"

#include <cstdio>
#include <stdexcept>

#include "engine/base/logger.h"
#include "engine/base/strings.h"
#include "frontend/screenshot.h"
#include "shell/re_entrance.h"

namespace kel::app {

std::unique_ptr<frontend::WindowFrontend> open_window(engine::ScreenSize size) {
  frontend::WindowOptions options;
  options.size = size;
  // The error screen's R: a re-entry, which boots the game again from its (edited) scripts.
  options.reload = [] { K4Engine::ReEntrance::Start(); };
  try {
    // A std::exception thrown by the constructor or by the log line ends as the null result; other
    // exception types reach the caller.
    auto window = std::make_unique<frontend::WindowFrontend>(std::move(options));
    engine::log().info("kel run: window on " + window->renderer());
    return window;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kel run: cannot open the window: %s\n", e.what());
    return nullptr;
  }
}

bool write_window_screenshot(frontend::WindowFrontend& window, const std::string& path) {
  std::string error;
  // shot.png goes to write_png, shot.txt to write_screenshot; both report through the same error
  // string, printed only on false.
  const bool ok = engine::ascii_iends_with(path, ".png") ? window.write_png(path, error)
                                                         : frontend::write_screenshot(window.frame(), path, error);
  if (!ok) std::fprintf(stderr, "kel run: cannot write the screenshot: %s\n", error.c_str());
  return ok;
}

}  // namespace kel::app
