// The error screen: when a script (or any callback of the frame loop) fails, the frontend shows
// the failure over the whole screen instead of the game: the message, the source file and line it
// names, the traceback, how often it has happened, and the keys to go on (C), reload the game (R)
// and quit (Q). Each distinct failure comes up once; one that repeats every frame only counts up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/runtime.h"
#include "frontend/cell_buffer.h"
#include "frontend/terminal_input.h"

namespace kel::frontend {

// The parts of a failure line the screen lays out.
struct ErrorReport {
  std::string message;                 // up to the traceback, tabs made spaces
  std::string place;                   // "LuaScripts/panels/TitlePanel.lua:15"; empty when none is named
  std::vector<std::string> traceback;  // the lines after "stack traceback:", without the indent
};
ErrorReport parse_error_report(const std::string& line);

class ErrorScreen {
 public:
  enum class Action { None, Continue, Reload, Quit };

  // Takes the runtime's newest failure; true while the screen is up.
  bool update(const engine::Runtime& runtime);
  bool showing() const { return showing_; }
  // A key read while the screen is up: what it asks for (the screen goes down on Continue and
  // Reload).
  Action key(const TerminalEvent& event);
  // Draws the screen over all of `out`.
  void draw(CellBuffer& out) const;

 private:
  bool showing_ = false;
  uint64_t shown_serial_ = 0;  // the failure shown or dismissed last
  size_t times_ = 0;
  ErrorReport report_;
};

}  // namespace kel::frontend
