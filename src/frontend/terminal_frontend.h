// The terminal frontend: draws on the alternate screen in truecolor, writes only the cells that
// changed (one write per frame; none for an unchanged frame), reads keys and SGR mouse reports,
// follows resizes, and restores the terminal on exit, on Ctrl-C (the first asks the application
// to quit, a second forces it), on SIGTERM/SIGHUP, on a crash signal, and around Ctrl-Z; Ctrl-Q, the host's quit key,
// quits whatever the game does with keys.
//
// Only one terminal frontend is set up at a time: the signal handlers restore the terminal of
// the one that is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/frontend.h"
#include "frontend/cell_buffer.h"
#include "frontend/compositor.h"
#include "frontend/terminal_input.h"

namespace kel::frontend {

struct TerminalOptions {
  int input_fd = 0;
  int output_fd = 1;
  // Raw mode, alternate screen, mouse reporting, signal handlers. Off: plain output to a pipe
  // (tests, benchmarks).
  bool setup_terminal = true;
  // The screen size; none: asked from the terminal (80 x 24 when it cannot say).
  std::optional<engine::ScreenSize> size;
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
  const CellBuffer& frame() const { return shown_; }
  uint64_t bytes_written() const { return bytes_written_; }
  uint64_t last_frame_bytes() const { return last_frame_bytes_; }
  int64_t writes() const { return writes_; }

 private:
  void enter();
  void refresh_size();
  void write_all(const std::string& bytes);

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
  bool quit_key_ = false;  // Ctrl-Q was pressed: the application quits at the end of the frame
  uint64_t bytes_written_ = 0;
  uint64_t last_frame_bytes_ = 0;
  int64_t writes_ = 0;
};

}  // namespace kel::frontend
