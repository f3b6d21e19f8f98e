// libFuzzer harness for motion files: arbitrary bytes go through the motion check; bytes that
// pass are played by a motion controller on a small grid (every clip, a few frames, an anchor the
// input chooses, hits and fake attacks) and printed as art text. Bytes that fail must give an
// empty motion that draws nothing. Any read outside the bytes is a fault AddressSanitizer finds;
// the grid may change only in its glyph cells.
//
// Built with clang only, on request (see fuzz/CMakeLists.txt); the ordinary
// build runs it over mutated motions in tests/ascii/motion_fuzz_replay_test.cpp.
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
//         -DKEL_BUILD_TESTS=OFF -DKEL_BUILD_BENCH=OFF
//   cmake --build build-fuzz --target motion_fuzz
//   mkdir -p build-fuzz/corpus/motion
//   build-fuzz/fuzz/motion_fuzz -max_len=8192 build-fuzz/corpus/motion fuzz/corpus/motion
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "ascii/ascii_grid.h"
#include "ascii/ascii_motion_controller.h"
#include "ascii/motion_pro_helper.h"
#include "engine/object/clock.h"
#include "engine/object/runtime.h"
#include "motion/motion_text.h"
#include "motion/motion_writer.h"

#ifndef FUZZ_CHECK
#define FUZZ_CHECK(cond)           \
  do {                             \
    if (!(cond)) __builtin_trap(); \
  } while (0)
#endif

namespace kel::fuzz::motion {

constexpr int32_t kColumns = 20;
constexpr int32_t kRows = 10;

inline std::u16string GridTemplate() {
  std::u16string row_end(16, u'-');
  row_end[15] = u'\n';
  std::u16string out;
  for (int32_t y = 0; y < kRows; ++y) {
    for (int32_t x = 0; x < kColumns; ++x) out += u"<color=#000000>.";
    out += row_end;
  }
  return out;
}

// True when everything but the colour digits and glyphs of the cells still is the template.
inline bool OnlyCellsChanged(const kel::ascii::ASCIIGrid& grid) {
  const auto r = grid.renderChars();
  const auto t = grid.clearChars();
  if (r.size() != t.size()) return false;
  for (size_t i = 0; i < r.size(); ++i) {
    const size_t block = i / 16, unit = i % 16;
    const bool row_end = block % (kColumns + 1) == static_cast<size_t>(kColumns);
    const bool written = !row_end && ((unit >= 8 && unit <= 13) || unit == 15);
    if (!written && r[i] != t[i]) return false;
  }
  return true;
}

inline void one_input(const uint8_t* data, size_t size) {
  static engine::ManualClock clock;
  static engine::Runtime runtime(clock);
  kel::ascii::ASCIIGrid grid;
  grid.SetTemplate(GridTemplate(), kColumns, kRows);

  const MotionProRef motion = MotionProHelper::FromBytes(std::span(data, size));
  ASCIIMotionController controller;
  controller.Init("fuzz", motion);
  if (!motion) {
    controller.PlayWithIndex(0);
    controller.PlayWithName("Atk");
    controller.Update();
    grid.ResetFromTemplate();
    controller.Renderer(grid, grid.columns(), grid.rows());
    for (size_t i = 0; i < grid.renderChars().size(); ++i) FUZZ_CHECK(grid.renderChars()[i] == grid.clearChars()[i]);
    return;
  }

  const kel::motion::Art art = kel::motion::ReadMotion(*motion);
  const std::string text = kel::motion::ArtAsText(art);
  const std::string summary = kel::motion::ArtSummary(art);
  FUZZ_CHECK(!summary.empty());

  // Anchors the input chooses: the first bytes, as signed offsets around the grid.
  const int32_t x = size > 0 ? static_cast<int8_t>(data[0]) % 30 : 0;
  const int32_t y = size > 1 ? static_cast<int8_t>(data[1]) % 15 : 0;
  controller.SetPosition(x, y);
  controller.SetLoop(size > 2 && (data[2] & 1));
  int ends = 0;
  controller.AddMotionEndListener(ASCIIMotionController::MotionEndListener::Unique([&] { ++ends; }));
  controller.AddEventListener(ASCIIMotionController::EventListener::Unique([](E_EventType, int32_t) {}));
  const uint32_t clips = motion->clips() ? motion->clips()->size() : 0;
  for (uint32_t c = 0; c < clips && c < 8; ++c) {
    controller.PlayWithIndex(static_cast<int32_t>(c));
    if (c == 1) controller.Hited();
    for (int frame = 0; frame < 6; ++frame) {
      runtime.step(0.05);
      controller.Update();
      grid.ResetFromTemplate();
      controller.Renderer(grid, grid.columns(), grid.rows());
      FUZZ_CHECK(OnlyCellsChanged(grid));
    }
  }
  controller.PlayWithName("Atk");
  for (int frame = 0; frame < 6; ++frame) controller.Update();
  controller.Dispose();
}

}  // namespace kel::fuzz::motion

#ifndef MOTION_FUZZ_NO_MAIN
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kel::fuzz::motion::one_input(data, size);
  return 0;
}
#endif
