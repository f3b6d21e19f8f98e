#include "ascii/ascii_grid.h"

#include <algorithm>

namespace kel::ascii {

bool ASCIIGrid::SetTemplate(std::u16string_view units, int32_t xAmount, int32_t yAmount) {
  xAmount_ = std::max<int32_t>(xAmount, 0);
  const int32_t wanted_rows = std::max<int32_t>(yAmount, 0);
  clearChars_.assign(units.begin(), units.end());
  renderChars_.assign(units.size(), 0);
  // The last row needs its cells, not its row-end block: rows r fit while
  // 16 * (r * (xAmount + 1) - 1) <= length.
  const int64_t blocks = static_cast<int64_t>(units.size()) / kCellUnits;
  const int64_t fitting = xAmount_ > 0 ? (blocks + 1) / (xAmount_ + 1) : wanted_rows;
  rows_ = static_cast<int32_t>(std::min<int64_t>(wanted_rows, fitting));
  return rows_ == wanted_rows;
}

void ASCIIGrid::ResetFromTemplate() { CopyUnits(clearChars_.data(), renderChars_.data(), clearChars_.size()); }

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
