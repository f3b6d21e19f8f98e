#include "ascii/ascii_grid.h"

#include <algorithm>

#include "engine/ui/text.h"

namespace kel::ascii {

bool ASCIIGrid::SetTemplate(std::u16string_view units, int32_t xAmount, int32_t yAmount) {
  xAmount_ = std::max<int32_t>(xAmount, 0);
  const int32_t wanted_rows = std::max<int32_t>(yAmount, 0);
  // The last row needs its cells, not its row-end block: rows r fit while
  // 16 * (r * (xAmount + 1) - 1) <= length.
  const int64_t blocks = static_cast<int64_t>(units.size()) / kCellUnits;
  const int64_t fitting = xAmount_ > 0 ? (blocks + 1) / (xAmount_ + 1) : wanted_rows;
  rows_ = static_cast<int32_t>(std::min<int64_t>(wanted_rows, fitting));
  template_ = std::make_shared<const engine::TextGridTemplate>(units, xAmount_, rows_);
  frame_.Reset(template_);
  return rows_ == wanted_rows;
}

std::u16string BlankTemplate(int32_t xAmount, int32_t yAmount) {
  static constexpr std::u16string_view kCell = u"<color=#FFFFFF> ";
  static constexpr std::u16string_view kRowEnd = u"<color=#FFFFFF>\n";
  static_assert(kCell.size() == ASCIIGrid::kCellUnits && kRowEnd.size() == ASCIIGrid::kCellUnits);
  std::u16string out;
  if (xAmount <= 0 || yAmount <= 0) return out;
  out.reserve(static_cast<size_t>(yAmount) * (static_cast<size_t>(xAmount) + 1) * ASCIIGrid::kCellUnits);
  for (int32_t y = 0; y < yAmount; ++y) {
    for (int32_t x = 0; x < xAmount; ++x) out += kCell;
    out += kRowEnd;
  }
  return out;
}

void ASCIIGrid::ResetFromTemplate() { frame_.Reset(template_); }

void ASCIIGrid::HandTo(engine::Text& label) {
  label.TakeGrid(frame_);
  // What comes back is the label's previous frame: of this template (cells to overwrite) unless
  // the label showed something else, and then it is made the right size, so writes between
  // frames stay inside it.
  if (frame_.gridTemplate() != template_.get()) frame_.Reset(template_);
}

// Kept out of the compilers' loop-to-memcpy rewriting, which would bring the library call back.
#if defined(__clang__)
__attribute__((no_builtin("memcpy")))
#elif defined(__GNUC__)
__attribute__((optimize("no-tree-loop-distribute-patterns")))
#endif
void CopyUnits(const char16_t* __restrict from, char16_t* __restrict to, size_t count) {
  // 64 bytes a step as four 16-byte moves (a fixed-size copy compiles to plain loads and stores).
  size_t i = 0;
  for (; i + 32 <= count; i += 32) __builtin_memcpy(to + i, from + i, 64);
  for (; i < count; ++i) to[i] = from[i];
}

}  // namespace kel::ascii
