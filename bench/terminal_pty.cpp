// The terminal frontend showing a fully animated ASCII picture on a pseudo-terminal, whose other
// side a thread reads as fast as it can (as a terminal emulator would): the bytes it writes per
// frame, and its frames per second paired with the floor of writing the very same bytes to the
// same pty. Each operation of the path first draws the next frame into the label (untimed), then
// times the frontend's present: compose, encode, write.
//   build/bench/bench_terminal_pty
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ascii_scene.h"
#include "frontend/terminal_encoder.h"
#include "frontend/terminal_frontend.h"
#include "paired.h"

namespace {

using kel::bench::Sides;

// How a frame's bytes divide: escape sequences that move the cursor, those that set colours (SGR),
// and the glyphs' bytes.
struct ByteShares {
  size_t moves = 0, colours = 0, glyphs = 0;
  void add(const std::string& out) {
    for (size_t i = 0; i < out.size();) {
      if (out[i] == '\x1b' && i + 1 < out.size() && out[i + 1] == '[') {
        size_t j = i + 2;
        while (j < out.size() && !(out[j] >= '@' && out[j] <= '~')) ++j;
        (j < out.size() && out[j] == 'm' ? colours : moves) += j + 1 - i;
        i = j + 1;
      } else if (out[i] == '\r' || out[i] == '\n') {
        ++moves;
        ++i;
      } else {
        ++glyphs;
        ++i;
      }
    }
  }
};

// A pty pair: the frontend writes to the terminal side; a thread drains the other.
class Pty {
 public:
  Pty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    const char* name = ::ptsname(master_);
    if (!name) return;
    terminal_ = ::open(name, O_RDWR | O_NOCTTY);
    if (terminal_ < 0) return;
    reader_ = std::thread([this] {
      std::vector<char> buf(1 << 16);
      while (!stop_.load(std::memory_order_relaxed)) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        if (::read(master_, buf.data(), buf.size()) <= 0) break;
      }
    });
  }
  ~Pty() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (terminal_ >= 0) ::close(terminal_);
    if (master_ >= 0) ::close(master_);
  }
  bool ok() const { return terminal_ >= 0; }
  int fd() const { return terminal_; }
  void write_all(const std::string& bytes) const {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(terminal_, bytes.data() + done, bytes.size() - done);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }

 private:
  int master_ = -1, terminal_ = -1;
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

// The screen's size for the canvas; the benchmark presents each frame itself.
struct ScreenSizeOnly : engine::Frontend {
  engine::ScreenSize screen_size() const override { return {kel::bench::kArtColumns, kel::bench::kArtRows}; }
  void poll_input(engine::Input&) override {}
  void present(engine::Runtime&) override {}
};

struct Fixture {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  ScreenSizeOnly screen;
  kel::bench::ArtScene scene;
  Pty pty;
  std::unique_ptr<kel::frontend::TerminalFrontend> term;
  // The bytes of three consecutive frames (a whole cycle of the clips), for the floor.
  std::vector<std::string> recorded;
  size_t next_recorded = 0;
  uint64_t bytes = 0;
  int64_t frames = 0, writes = 0;
  int64_t changed_cells = 0;  // over the three recorded frames
  ByteShares shares;          // of the three recorded frames

  explicit Fixture(kel::bench::ArtPicture picture) : scene(rt, picture) {
    rt.set_frontend(&screen);
    if (!pty.ok()) return;
    kel::frontend::TerminalOptions o;
    o.setup_terminal = false;
    o.output_fd = pty.fd();
    o.size = engine::ScreenSize{kel::bench::kArtColumns, kel::bench::kArtRows};
    term = std::make_unique<kel::frontend::TerminalFrontend>(o);
    for (int i = 0; i < 4; ++i) Frame();  // the first draws everything; then steady frames
    for (int i = 0; i < 3; ++i) {
      const kel::frontend::CellBuffer before = term->frame();
      Frame();
      std::string out;
      kel::frontend::TerminalEncoder::encode(before, term->frame(), false, out);
      for (size_t c = 0; c < before.cells().size(); ++c)
        changed_cells += !(before.cells()[c] == term->frame().cells()[c]);
      shares.add(out);
      recorded.push_back(std::move(out));
    }
  }
  void Frame() {
    scene.Advance();
    term->present(rt);
  }
};

Sides Make(kel::bench::ArtPicture picture) {
  auto f = std::make_shared<Fixture>(picture);
  if (!f->term) {
    Sides none;
    none.error = "no pseudo-terminal here";
    return none;
  }
  return Sides{.floor =
                   [f](int64_t n) {
                     for (int64_t i = 0; i < n; ++i) {
                       f->pty.write_all(f->recorded[f->next_recorded]);
                       f->next_recorded = (f->next_recorded + 1) % f->recorded.size();
                     }
                   },
               .path =
                   [f](int64_t n) {
                     double timed = 0;
                     for (int64_t i = 0; i < n; ++i) {
                       f->scene.Advance();
                       const uint64_t bytes = f->term->bytes_written();
                       const int64_t writes = f->term->writes();
                       const double start = kel::bench::Now();
                       f->term->present(f->rt);
                       timed += kel::bench::Now() - start;
                       f->bytes += f->term->bytes_written() - bytes;
                       f->writes += f->term->writes() - writes;
                       ++f->frames;
                     }
                     return timed;
                   },
               .note =
                   [f] {
                     char buf[320];
                     const double frames = static_cast<double>(f->frames ? f->frames : 1);
                     std::snprintf(
                         buf, sizeof buf,
                         "%.0f bytes and %.2f writes per frame (cursor moves %zu, colours %zu, glyphs %zu), %.0f "
                         "cells changed per frame",
                         static_cast<double>(f->bytes) / frames, static_cast<double>(f->writes) / frames,
                         f->shares.moves / 3, f->shares.colours / 3, f->shares.glyphs / 3,
                         static_cast<double>(f->changed_cells) / 3);
                     return std::string(buf);
                   }};
}

KEL_PAIR({.name = "terminal.full_pty",
          .what = "A fully animated 120x50 picture (every cell changes, colours in runs) presented to a pty: "
                  "compose, encode, write",
          .floor = "writing the same frames' bytes to the same pty",
          .item = "frame",
          .make = [] { return Make(kel::bench::ArtPicture::Full); }});

KEL_PAIR({.name = "terminal.scattered_pty",
          .what = "The scattered 120x50 picture (2,000 glyphs in 5 colours at random cells each frame) presented to a "
                  "pty: compose, encode, write",
          .floor = "writing the same frames' bytes to the same pty",
          .item = "frame",
          .make = [] { return Make(kel::bench::ArtPicture::Scattered); }});

}  // namespace

KEL_BENCH_MAIN()
