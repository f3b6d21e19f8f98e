#include "frontend/terminal_frontend.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "engine/audio/audio_hold.h"
#include "engine/base/interrupt.h"
#include "engine/object/runtime.h"
#include "engine/ui/canvas_scaler.h"
#include "frontend/cell_coordinates.h"
#include "frontend/terminal_encoder.h"
#include "frontend/terminal_reader.h"

namespace kel::frontend {

namespace {

// Alternate screen, hidden cursor, no auto-wrap, mouse motion reports in SGR form, then a clear.
// With auto-wrap off, writing the bottom right cell does not scroll the screen.
constexpr char kEnter[] = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[?1003h\x1b[?1006h\x1b[0m\x1b[2J";
// Undoes the modes above, leaving the alternate screen last so the user's earlier screen comes
// back.
constexpr char kLeave[] = "\x1b[0m\x1b[?1006l\x1b[?1003l\x1b[?7h\x1b[?25h\x1b[?1049l";

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// What the signal handlers need to put the terminal back. Signal handlers can only reach
// process-wide state, so this is the one terminal that is set up.
struct TerminalState {
  int in_fd = -1;
  int out_fd = -1;
  bool have_termios = false;
  termios saved{};
  volatile sig_atomic_t active = 0;
  volatile sig_atomic_t stops = 0;
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t resumed = 0;
  const TerminalFrontend* owner = nullptr;
  // Indexed by signal number, so restore can hand each signal back to the handler it had before.
  struct sigaction previous[65]{};
};
TerminalState g_terminal;

// Async-signal-safe: write() and tcsetattr() only.
void put_terminal_back() {
  if (!g_terminal.active) return;
  // Cleared first, so a handler that interrupts this function, or the exit hook later, does not
  // send the sequence again.
  g_terminal.active = 0;
  ssize_t ignored = ::write(g_terminal.out_fd, kLeave, sizeof kLeave - 1);
  (void)ignored;
  if (g_terminal.have_termios) ::tcsetattr(g_terminal.in_fd, TCSANOW, &g_terminal.saved);
}

// The default action is put back before the signal is raised again, so the process ends with that
// signal's own status.
void die_by(int sig) {
  put_terminal_back();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void on_stop(int sig) {
  // The first asks the application to quit at the end of its frame (and a running script to
  // stop); a second one forces it.
  const sig_atomic_t earlier = g_terminal.stops;
  g_terminal.stops = earlier + 1;
  if (earlier == 0) {
    engine::request_script_interrupt();
    return;
  }
  die_by(sig);
}

void on_crash(int sig) { die_by(sig); }

void on_resize(int) { g_terminal.resized = 1; }

// Ctrl-Z: the terminal is given back, the process stops with the default action, and on SIGCONT
// (fg) the handler is put back and the next frame takes the terminal again. SIGTSTP is blocked
// while its handler runs, so it is unblocked for the stop to happen here; raised while blocked,
// it would stay pending and come straight back to this handler once reinstalled, for ever.
void on_suspend(int) {
  const int saved_errno = errno;
  put_terminal_back();
  // The sound card gets silence before the stop, so it does not loop its last buffer meanwhile;
  // the wait lets the device's callback run once or twice (nanosleep is safe here).
  engine::HoldAudioOutput(true);
  if (engine::OpenAudioDevices() > 0) {
    timespec wait{0, 60'000'000};
    while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
  }
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  ::pthread_sigmask(SIG_UNBLOCK, &tstp, nullptr);
  ::raise(SIGTSTP);                              // stops here until SIGCONT
  ::pthread_sigmask(SIG_BLOCK, &tstp, nullptr);  // as it was while this handler runs
  engine::HoldAudioOutput(false);                // continued: what waited in the ring plays on
  struct sigaction sa {};
  sa.sa_handler = on_suspend;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  ::sigaction(SIGTSTP, &sa, nullptr);
  g_terminal.resumed = 1;
  errno = saved_errno;
}

void install(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  // Lets a read or write interrupted by a handler carry on where the system allows it.
  sa.sa_flags = SA_RESTART;
  ::sigaction(sig, &sa, &g_terminal.previous[sig]);
}

void at_exit_restore() { put_terminal_back(); }

}  // namespace

bool TerminalFrontend::stdout_is_terminal() { return ::isatty(STDOUT_FILENO) == 1; }

TerminalFrontend::TerminalFrontend(TerminalOptions options) : options_(options) {
  if (options_.size) size_ = *options_.size;
  if (!options_.setup_terminal) return;
  if (g_terminal.owner) throw std::runtime_error("a terminal frontend is already set up");
  g_terminal.owner = this;
  g_terminal.in_fd = options_.input_fd;
  g_terminal.out_fd = options_.output_fd;
  g_terminal.stops = 0;
  g_terminal.resized = 0;
  g_terminal.resumed = 0;
  g_terminal.have_termios = ::isatty(options_.input_fd) == 1 && ::tcgetattr(options_.input_fd, &g_terminal.saved) == 0;
  static bool exit_hook = false;
  if (!exit_hook) {
    std::atexit(at_exit_restore);
    exit_hook = true;
  }
  for (int sig : kStopSignals) install(sig, on_stop);
  for (int sig : kCrashSignals) install(sig, on_crash);
  install(SIGWINCH, on_resize);
  install(SIGTSTP, on_suspend);
  enter();
  refresh_size();
  reader_ = std::make_unique<TerminalReader>(options_.input_fd);
}

TerminalFrontend::~TerminalFrontend() { restore(); }

bool TerminalFrontend::interrupted() const { return options_.setup_terminal && g_terminal.stops > 0; }

void TerminalFrontend::take_error_screen_key(const TerminalEvent& event) {
  switch (error_screen_.key(event)) {
    case ErrorScreen::Action::None: break;
    case ErrorScreen::Action::Continue: full_redraw_ = true; break;
    case ErrorScreen::Action::Reload: reload_ = true; break;
    case ErrorScreen::Action::Quit: quit_key_ = true; break;
  }
}

void TerminalFrontend::enter() {
  if (g_terminal.have_termios) {
    termios raw = g_terminal.saved;
    // Keys arrive one by one and unechoed; ISIG stays, so Ctrl-C and Ctrl-Z are signals.
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
    raw.c_cflag |= CS8;
    // With both at 0, a read returns at once even when no byte is waiting, so polling does not
    // stall a frame.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(options_.input_fd, TCSANOW, &raw);
  }
  active_ = true;
  // Set before the escape bytes go out, so a crash halfway through them still puts the screen
  // back.
  g_terminal.active = 1;
  write_all(std::string(kEnter, sizeof kEnter - 1));
  full_redraw_ = true;
}

void TerminalFrontend::restore() {
  if (!options_.setup_terminal || g_terminal.owner != this) return;
  reader_.reset();  // nothing more is read from a terminal given back
  put_terminal_back();
  for (int sig : kStopSignals) ::sigaction(sig, &g_terminal.previous[sig], nullptr);
  for (int sig : kCrashSignals) ::sigaction(sig, &g_terminal.previous[sig], nullptr);
  ::sigaction(SIGWINCH, &g_terminal.previous[SIGWINCH], nullptr);
  ::sigaction(SIGTSTP, &g_terminal.previous[SIGTSTP], nullptr);
  g_terminal.owner = nullptr;
  active_ = false;
}

void TerminalFrontend::refresh_size() {
  if (options_.size) return;
  winsize ws{};
  // A failed call or a zero size keeps the last known size, 80 x 24 at the start.
  if (::ioctl(options_.output_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    const engine::ScreenSize now{ws.ws_col, ws.ws_row};
    if (now.columns != size_.columns || now.rows != size_.rows) full_redraw_ = true;
    size_ = now;
  }
}

void TerminalFrontend::poll_input(engine::Input& input) {
  if (options_.setup_terminal) {
    if (g_terminal.resumed) {
      g_terminal.resumed = 0;
      enter();
    }
    if (g_terminal.resized) {
      g_terminal.resized = 0;
      refresh_size();
    }
  }
  events_.clear();
  bool got = false;
  if (reader_) {
    const std::string bytes = reader_->take();
    if (!bytes.empty()) {
      parser_.feed(bytes, events_);
      got = true;
    }
  }
  char buf[4096];
  for (int reads = 0; !reader_ && reads < 16; ++reads) {
    pollfd p{options_.input_fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) break;
    const ssize_t n = ::read(options_.input_fd, buf, sizeof buf);
    if (n <= 0) break;
    // Ctrl-Q is the host's own quit key, whatever the game makes of keys. Its byte (DC1) occurs
    // in no escape sequence and no UTF-8 sequence, so a plain search finds it.
    if (std::memchr(buf, kQuitKeyByte, static_cast<size_t>(n))) quit_key_ = true;
    parser_.feed(std::string_view(buf, static_cast<size_t>(n)), events_);
    got = true;
  }
  if (!got) parser_.idle(events_);
  for (const TerminalEvent& e : events_) {
    if (error_screen_.showing()) {  // the game gets no input while the screen is up
      take_error_screen_key(e);
      continue;
    }
    switch (e.kind) {
      case TerminalEvent::Kind::Key:
        if (e.key != engine::KeyCode::None) {
          input.queue_key(e.key, true);
          input.queue_key(e.key, false);
        }
        if (e.text) input.queue_text(e.text);
        break;
      case TerminalEvent::Kind::Mouse:
        input.queue_pointer_move(cell_centre(size_, e.column, e.row));
        if (!e.motion && e.button >= 0) input.queue_button(e.button, e.pressed);
        break;
      case TerminalEvent::Kind::Scroll:
        input.queue_pointer_move(cell_centre(size_, e.column, e.row));
        input.queue_scroll({0, static_cast<float>(e.scroll)});
        break;
      case TerminalEvent::Kind::Focus: break;
    }
  }
}

namespace {

// The smallest screen the game's canvases are laid out for: the largest reference resolution of
// the scalers that fit a canvas to the screen (UI units: a cell is 1 wide and 2 high).
engine::ScreenSize canvas_minimum(engine::Runtime& runtime) {
  engine::ScreenSize need{0, 0};
  for (const engine::CanvasScaler* scaler : runtime.FindObjectsOfType<engine::CanvasScaler>()) {
    if (!scaler->isActiveAndEnabled() || scaler->uiScaleMode != engine::CanvasScaler::ScaleMode::ScaleWithScreenSize)
      continue;
    const engine::Vector2 ref = scaler->referenceResolution;
    if (!(ref.x > 0 && ref.y > 0 && ref.x < 100000 && ref.y < 100000)) continue;
    need.columns = std::max(need.columns, static_cast<int>(std::ceil(ref.x)));
    need.rows = std::max(need.rows, static_cast<int>(std::ceil(ref.y / 2)));
  }
  return need;
}

void write_line(CellBuffer& out, int y, const std::string& text) {
  if (y < 0 || y >= out.height()) return;
  const int x0 = std::max(0, (out.width() - static_cast<int>(text.size())) / 2);
  for (size_t i = 0; i < text.size() && x0 + static_cast<int>(i) < out.width(); ++i)
    out.at(x0 + static_cast<int>(i), y) = Cell{static_cast<char32_t>(text[i]), 0xffffff, 0x000000};
}

}  // namespace

bool TerminalFrontend::draw_too_small(engine::Runtime& runtime) {
  // Looking the scalers up walks the scenes: once a second, and whenever the size changes.
  const bool resized = size_.columns != checked_size_.columns || size_.rows != checked_size_.rows;
  if (resized || ++frames_since_check_ >= 30) {
    canvas_minimum_ = canvas_minimum(runtime);
    checked_size_ = size_;
    frames_since_check_ = 0;
  }
  if (size_.columns >= canvas_minimum_.columns && size_.rows >= canvas_minimum_.rows) return false;
  next_.resize(size_.columns, size_.rows);
  const int mid = size_.rows / 2;
  write_line(next_, mid - 1, "The terminal is too small for this game:");
  write_line(next_, mid,
             std::to_string(size_.columns) + "x" + std::to_string(size_.rows) + ", it needs " +
                 std::to_string(canvas_minimum_.columns) + "x" + std::to_string(canvas_minimum_.rows) + ".");
  write_line(next_, mid + 1, "Make the window larger (Ctrl-Q quits).");
  return true;
}

void TerminalFrontend::present(engine::Runtime& runtime) {
  if (reader_ && reader_->quit_key()) quit_key_ = true;
  if ((options_.setup_terminal && g_terminal.stops > 0) || quit_key_) {
    runtime.Quit();
    // The quit is under way: a script that runs from here on (OnApplicationQuit) is not stopped.
    engine::take_script_interrupt();
  }
  if (reload_) {
    reload_ = false;
    full_redraw_ = true;
    runtime.forget_failures();  // the reloaded game's failures come up afresh
    if (options_.reload) options_.reload();
  }
  if (error_screen_.update(runtime)) {
    if (next_.width() != size_.columns || next_.height() != size_.rows) next_.resize(size_.columns, size_.rows);
    error_screen_.draw(next_);
  } else if (!draw_too_small(runtime)) {
    compositor_.compose(runtime, size_, next_);
  }
  out_.clear();
  TerminalEncoder::encode(shown_, next_, full_redraw_, out_);
  full_redraw_ = false;
  last_frame_bytes_ = out_.size();
  if (!out_.empty()) write_all(out_);
  std::swap(shown_, next_);  // no copy: the next compose overwrites every cell
}

void TerminalFrontend::write_all(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(options_.output_fd, bytes.data() + done, bytes.size() - done);
    ++writes_;
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // A non-blocking output that is full is waited on for up to 100 ms, then tried again from the
    // first unwritten byte.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{options_.output_fd, POLLOUT, 0};
      ::poll(&p, 1, 100);
      continue;
    }
    full_redraw_ = true;  // the screen is in an unknown state: draw it whole next time
    break;
  }
  bytes_written_ += done;
}

}  // namespace kel::frontend
