// The terminal frontend: draws on the alternate screen in truecolor, writes only the cells that
// changed (one write per frame; none for an unchanged frame), reads keys and SGR mouse reports,
// follows resizes, and restores the terminal on exit, on Ctrl-C (the first asks the application
// to quit, a second forces it), on SIGTERM/SIGHUP, on a crash signal, and around Ctrl-Z; Ctrl-Q, the host's quit key,
// quits whatever the game does with keys. Both also stop a script that is running (a stuck loop):
// keys are read on a thread of their own (terminal_reader.h), so neither waits for the frame.
//
// When a callback of the frame loop fails, the error screen replaces the game until a key sends
// it away (error_screen.h); a terminal smaller than the game's canvas says so instead of drawing a
// cut picture.
//
// Only one terminal frontend is set up at a time: the signal handlers restore the terminal of
// the one that is.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/frontend.h"
#include "frontend/cell_buffer.h"
#include "frontend/compositor.h"
#include "frontend/error_screen.h"
#include "frontend/terminal_input.h"

namespace kel::frontend {

class TerminalReader;

struct TerminalOptions {
  int input_fd = 0;
  int output_fd = 1;
  // Raw mode, alternate screen, mouse reporting, signal handlers. Off: plain output to a pipe
  // (tests, benchmarks).
  bool setup_terminal = true;
  // The screen size; none: asked from the terminal (80 x 24 when it cannot say).
  std::optional<engine::ScreenSize> size;
  // What the error screen's reload key does (a re-entry of the game); none: it only goes on.
  std::function<void()> reload;
};

class TerminalFrontend : public engine::Frontend {
 public:
  // Sets the terminal up. Throws std::runtime_error when another terminal frontend is set up.
  explicit TerminalFrontend(TerminalOptions options = {});
  ~TerminalFrontend() override;
  TerminalFrontend(const TerminalFrontend&) = delete;
  TerminalFrontend& operator=(const TerminalFrontend&) = delete;

  // Whether standard output is a terminal (a terminal frontend needs one).
  static bool stdout_is_terminal();

  engine::ScreenSize screen_size() const override { return size_; }
  void poll_input(engine::Input& input) override;
  void present(engine::Runtime& runtime) override;

  // Puts the terminal back as it was (idempotent; the destructor does it too).
  void restore();

  // True once Ctrl-C (or SIGTERM, SIGHUP) asked the application to stop.
  bool interrupted() const;
  // Whether the error screen is up (as of the last frame shown).
  bool showing_error() const { return error_screen_.showing(); }
  const CellBuffer& frame() const { return shown_; }
  uint64_t bytes_written() const { return bytes_written_; }
  uint64_t last_frame_bytes() const { return last_frame_bytes_; }
  int64_t writes() const { return writes_; }

 private:
  void enter();
  void refresh_size();
  void write_all(const std::string& bytes);
  void take_error_screen_key(const TerminalEvent& event);
  // Draws the "too small" notice into next_ when the screen is smaller than the canvas needs.
  bool draw_too_small(engine::Runtime& runtime);

  TerminalOptions options_;
  engine::ScreenSize size_{80, 24};
  Compositor compositor_;
  CellBuffer shown_, next_;
  std::string out_;
  TerminalInputParser parser_;
  std::vector<TerminalEvent> events_;
  std::string read_buffer_;
  bool full_redraw_ = true;
  bool active_ = false;
  bool quit_key_ = false;  // Ctrl-Q or the error screen's Q: the application quits at the end of the frame
  bool reload_ = false;    // the error screen's R: the game reloads in the next present
  ErrorScreen error_screen_;
  std::unique_ptr<TerminalReader> reader_;   // while the terminal is set up
  engine::ScreenSize canvas_minimum_{0, 0};  // from the canvases' scalers, looked up now and then
  engine::ScreenSize checked_size_{0, 0};
  int frames_since_check_ = 0;
  uint64_t bytes_written_ = 0;
  uint64_t last_frame_bytes_ = 0;
  int64_t writes_ = 0;
};

}  // namespace kel::frontend
