#include "frontend/terminal_frontend.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "engine/object/runtime.h"
#include "frontend/cell_coordinates.h"
#include "frontend/terminal_encoder.h"

namespace kel::frontend {

namespace {

constexpr char kEnter[] = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[?1003h\x1b[?1006h\x1b[0m\x1b[2J";
constexpr char kLeave[] = "\x1b[0m\x1b[?1006l\x1b[?1003l\x1b[?7h\x1b[?25h\x1b[?1049l";

constexpr char kCtrlQ = 0x11;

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
  struct sigaction previous[65]{};
};
TerminalState g_terminal;

// Async-signal-safe: write() and tcsetattr() only.
void put_terminal_back() {
  if (!g_terminal.active) return;
  g_terminal.active = 0;
  ssize_t ignored = ::write(g_terminal.out_fd, kLeave, sizeof kLeave - 1);
  (void)ignored;
  if (g_terminal.have_termios) ::tcsetattr(g_terminal.in_fd, TCSANOW, &g_terminal.saved);
}

void die_by(int sig) {
  put_terminal_back();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void on_stop(int sig) {
  // The first asks the application to quit at the end of its frame; a second one forces it.
  const sig_atomic_t earlier = g_terminal.stops;
  g_terminal.stops = earlier + 1;
  if (earlier == 0) return;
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
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  ::pthread_sigmask(SIG_UNBLOCK, &tstp, nullptr);
  ::raise(SIGTSTP);                              // stops here until SIGCONT
  ::pthread_sigmask(SIG_BLOCK, &tstp, nullptr);  // as it was while this handler runs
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
}

TerminalFrontend::~TerminalFrontend() { restore(); }

bool TerminalFrontend::interrupted() const { return options_.setup_terminal && g_terminal.stops > 0; }

void TerminalFrontend::enter() {
  if (g_terminal.have_termios) {
    termios raw = g_terminal.saved;
    // Keys arrive one by one and unechoed; ISIG stays, so Ctrl-C and Ctrl-Z are signals.
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(options_.input_fd, TCSANOW, &raw);
  }
  active_ = true;
  g_terminal.active = 1;
  write_all(std::string(kEnter, sizeof kEnter - 1));
  full_redraw_ = true;
}

void TerminalFrontend::restore() {
  if (!options_.setup_terminal || g_terminal.owner != this) return;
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
  char buf[4096];
  for (int reads = 0; reads < 16; ++reads) {
    pollfd p{options_.input_fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) break;
    const ssize_t n = ::read(options_.input_fd, buf, sizeof buf);
    if (n <= 0) break;
    // Ctrl-Q is the host's own quit key, whatever the game makes of keys. Its byte (DC1) occurs
    // in no escape sequence and no UTF-8 sequence, so a plain search finds it.
    if (std::memchr(buf, kCtrlQ, static_cast<size_t>(n))) quit_key_ = true;
    parser_.feed(std::string_view(buf, static_cast<size_t>(n)), events_);
    got = true;
  }
  if (!got) parser_.idle(events_);
  for (const TerminalEvent& e : events_) {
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

void TerminalFrontend::present(engine::Runtime& runtime) {
  if ((options_.setup_terminal && g_terminal.stops > 0) || quit_key_) runtime.Quit();
  compositor_.compose(runtime, size_, next_);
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
