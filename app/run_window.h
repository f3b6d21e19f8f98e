// `kel run --frontend window`: the window frontend's part of the run command.
#pragma once

#include <memory>
#include <string>

#include "engine/object/frontend.h"
#include "frontend/window_frontend.h"

namespace kel::app {

// Opens the game's window with `size` cells; null after printing why when it cannot be opened.
std::unique_ptr<frontend::WindowFrontend> open_window(engine::ScreenSize size);

// Writes the last frame: a .png read back from the window, the other forms from its cells.
bool write_window_screenshot(frontend::WindowFrontend& window, const std::string& path);

}  // namespace kel::app
