/*
 * Plays a motion by running the engine's own controller on a manual clock and drawing its
 * character grid as coloured terminal text. PlayInTerminal picks the clips, sizes one grid for
 * them, then in each pass steps the engine, updates the controller, renders and writes the whole
 * picture. The index of the current clip is shared by the end listener, which moves it on, and the
 * status line, which shows it. A signal just sets a flag, so the loop ends normally and the
 * terminal settings are put back.
 */
#include "motion/motion_player.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "ascii/ascii_grid.h"
#include "ascii/ascii_motion_controller.h"
#include "engine/base/utf.h"
#include "engine/object/clock.h"
#include "engine/object/runtime.h"
#include "motion/motion_text.h"

namespace kel::motion {

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

int HexValue(int32_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void WriteAll(const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, s.data() + done, s.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// A template of `columns` x `rows` blank white cells in the renderer's cell layout.
std::u16string BlankTemplate(int32_t columns, int32_t rows) {
  // Sixteen units to a cell: the colour digits sit at 8 to 13, the closing bracket at 14 and the
  // glyph at 15, the offsets GridAsAnsi reads.
  const std::u16string cell = u"<color=#FFFFFF> ";
  std::u16string row_end(16, u' ');
  row_end[15] = u'\n';
  std::u16string out;
  out.reserve(static_cast<size_t>(16) * (columns + 1) * rows);
  for (int32_t y = 0; y < rows; ++y) {
    for (int32_t x = 0; x < columns; ++x) out += cell;
    out += row_end;
  }
  return out;
}

}  // namespace

std::string GridAsAnsi(const char16_t* units, int32_t columns, int32_t rows) {
  std::string out;
  int last = -1;
  for (int32_t y = 0; y < rows; ++y) {
    for (int32_t x = 0; x < columns; ++x) {
      // The row end fills a cell of its own, so with 3 columns a row takes 4 cells, and column 2
      // of row 1 starts at 16 * (2 + 1 * 4) = 96.
      const char16_t* cell = units + 16 * (x + y * (columns + 1));
      int rgb = 0;
      bool ok = true;
      for (int k = 0; k < 6 && ok; ++k) {
        const int v = HexValue(cell[8 + k]);
        ok = v >= 0;
        rgb = rgb * 16 + (v < 0 ? 0 : v);
      }
      // -2 stands for a broken colour and -1 for none set yet. Neither can equal an RGB value, so
      // the first cell of a row gets its colour code and a run of one colour shares it.
      const int want = ok ? rgb : -2;
      if (want != last) {
        char sgr[32];
        if (ok) {
          std::snprintf(sgr, sizeof sgr, "\x1b[38;2;%d;%d;%dm", (rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255);
        } else {
          std::snprintf(sgr, sizeof sgr, "\x1b[39m");
        }
        out += sgr;
        last = want;
      }
      const char16_t g = cell[15];
      engine::append_utf8(out, g >= 0x20 ? static_cast<char32_t>(g) : U' ');
    }
    out += "\x1b[0m\x1b[K\n";
    // The reset just written cleared the colour, so the next row must set it again.
    last = -1;
  }
  return out;
}

int PlayInTerminal(const MotionProRef& motion, const PlayOptions& options) {
  const auto* clips = motion->clips();
  const int32_t clip_count = clips ? static_cast<int32_t>(clips->size()) : 0;
  int32_t only = -1;
  if (!options.clip.empty()) {
    for (int32_t i = 0; i < clip_count; ++i) {
      const auto* name = clips->Get(static_cast<uint32_t>(i))->name();
      if (name && name->string_view() == options.clip) {
        only = i;
        break;
      }
    }
    if (only < 0) {
      std::fprintf(stderr, "kel motion: no clip named '%s' in %s\n", options.clip.c_str(), options.name.c_str());
      return 1;
    }
  }
  if (clip_count == 0) {
    std::fprintf(stderr, "kel motion: %s has no clips to play\n", options.name.c_str());
    return 0;
  }

  // One grid that holds every frame of the clips played, each drawn by its anchor.
  int64_t left = 0, top = 0, right = 1, bottom = 1;
  for (int32_t i = 0; i < clip_count; ++i) {
    if (only >= 0 && i != only) continue;
    const auto* frames = clips->Get(static_cast<uint32_t>(i))->frames();
    if (!frames) continue;
    for (const auto* frame : *frames) {
      if (!frame->elements()) continue;
      for (const auto* e : *frame->elements()) {
        const int64_t x = static_cast<int64_t>(e->x()) - frame->pivot_x();
        const int64_t y = static_cast<int64_t>(e->y()) - frame->pivot_y();
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
      }
    }
  }
  // Starting from 0 and 1, the box holds the anchor and is at least one cell in size: offsets -2
  // to 4 give left -2, right 5 and 7 columns.
  const int32_t columns = static_cast<int32_t>(std::min<int64_t>(right - left, 400));
  const int32_t rows = static_cast<int32_t>(std::min<int64_t>(bottom - top, 200));

  engine::ManualClock clock;
  engine::Runtime runtime(clock);
  kel::ascii::ASCIIGrid grid;
  grid.SetTemplate(BlankTemplate(columns, rows), columns, rows);
  ASCIIMotionController controller;
  controller.Init(options.name, motion);
  // Shifts the anchor so that the smallest offset falls on column 0 and row 0; a left of -2 puts
  // it at column 2.
  controller.SetPosition(static_cast<int32_t>(-left), static_cast<int32_t>(-top));
  int32_t playing = only >= 0 ? only : 0;
  // A clip asked for by name loops. Otherwise the end of one clip starts the next, so three clips
  // run 0, 1, 2, 0.
  controller.SetLoop(only >= 0);
  controller.AddMotionEndListener(ASCIIMotionController::MotionEndListener::Unique([&] {
    if (only >= 0) return;
    playing = (playing + 1) % clip_count;
    controller.PlayWithIndex(playing);
  }));
  controller.PlayWithIndex(playing);

  g_stop = 0;
  auto* previous_int = std::signal(SIGINT, OnSignal);
  auto* previous_term = std::signal(SIGTERM, OnSignal);
  WriteAll("\x1b[?1049h\x1b[?25l\x1b[2J");
  const auto step = std::chrono::duration<double>(1.0 / std::max(1, options.fps));
  auto next = std::chrono::steady_clock::now();
  std::string frame_text;
  std::u16string units;
  for (int64_t n = 0; !g_stop && (options.frames < 0 || n < options.frames); ++n) {
    runtime.step(step.count());
    controller.Update();
    // Back to blanks first, or glyphs of the last picture would stay where the new frame draws
    // none.
    grid.ResetFromTemplate();
    controller.Renderer(grid, grid.columns(), grid.rows());
    const auto* clip = clips->Get(static_cast<uint32_t>(playing));
    const auto* frames = clip->frames();
    frame_text = "\x1b[H\x1b[0m" + options.name + "  clip " + std::to_string(playing) + " '" +
                 (clip->name() ? clip->name()->str() : std::string()) + "'  frame " +
                 std::to_string(controller.frameIndex() + 1) + "/" + std::to_string(frames ? frames->size() : 0) +
                 "   (Ctrl-C to stop)\x1b[K\n";
    grid.WriteRenderChars(units);
    frame_text += GridAsAnsi(units.data(), grid.columns(), grid.rows());
    WriteAll(frame_text);  // one write per frame
    // The deadline is counted from the previous one, not from now, so the time spent drawing does
    // not slow the rate.
    next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(step);
    std::this_thread::sleep_until(next);
  }
  WriteAll("\x1b[0m\x1b[?25h\x1b[?1049l");
  std::signal(SIGINT, previous_int);
  std::signal(SIGTERM, previous_term);
  return 0;
}

}  // namespace kel::motion
