/*
 * Reads a block-structured rich text into cells once, then lets frames change the cells and turns
 * them back into code units. The template keeps the source text; a grid starts as a copy of its
 * cells and shares the template for everything it does not write. Reset must come before cells are
 * written or unit() is called.
 */
#include "engine/ui/text_grid.h"

#include <algorithm>

namespace engine {

namespace {

constexpr std::u16string_view kTagOpening = u"<color=#";

// Units 0-7 and 14 of a block: the opening and the closing of a colour tag.
bool TagAround(std::u16string_view block) { return block.substr(0, 8) == kTagOpening && block[14] == '>'; }

bool HexDigits(std::u16string_view block) {
  TextGridCell c;
  return TextGrid::Decode(block.data() + 8, c);
}

}  // namespace

TextGridTemplate::TextGridTemplate(std::u16string_view units, int32_t columns, int32_t rows)
    : units_(units), columns_(std::max(columns, 0)), rows_(std::max(rows, 0)) {
  const std::u16string_view all = units_;
  const size_t stride = static_cast<size_t>(columns_) + 1;
  cells_.resize(static_cast<size_t>(columns_) * static_cast<size_t>(rows_));
  bool tags = true;
  for (int32_t y = 0; y < rows_; ++y) {
    for (int32_t x = 0; x < columns_; ++x) {
      // Rows are columns + 1 blocks apart because of the row-end block: with 80 columns, cell (3,
      // 2) is block 3 + 2 * 81 = 165, starting at unit 2640.
      const std::u16string_view block = all.substr(kCellUnits * (static_cast<size_t>(x) + y * stride), kCellUnits);
      TextGridCell& c = cells_[static_cast<size_t>(y) * columns_ + x];
      TextGrid::Decode(block.data() + 8, c);
      c.glyph = block[15];
      // Digits that are not hexadecimal need no copy here: with own at 0 they are read from the
      // template's text.
      c.own = 0;
      tags = tags && TagAround(block);
    }
  }
  const size_t full = kCellUnits * stride * static_cast<size_t>(rows_);
  const bool last_block = units_.size() == full;
  // The cells' own digits are not required to be hexadecimal here, since a frame may overwrite
  // them; the layout tests their hex flags. Row-end blocks are never written, so they are checked
  // once, below.
  if (rows_ > 0 && columns_ > 0 && (last_block || units_.size() + kCellUnits == full) && tags) {
    bool row_ends = true;
    for (int32_t y = 0; y < rows_ && row_ends; ++y) {
      if (y == rows_ - 1 && !last_block) break;
      const std::u16string_view block = all.substr(kCellUnits * (columns_ + y * stride), kCellUnits);
      row_ends = TagAround(block) && HexDigits(block) && block[15] == '\n';
    }
    cells_only_ = row_ends;
  }
  line_count_ = rows_ + (last_block ? 1 : 0);
}

void TextGrid::Reset(std::shared_ptr<const TextGridTemplate> from) {
  if (!from) {
    template_.reset();
    columns_ = 0;
    cells_.clear();
    return;
  }
  const auto cells = from->cells();
  cells_.assign(cells.begin(), cells.end());
  // Grows only, and may keep digits of an earlier frame; they stay unread until Set marks a cell
  // own and overwrites them.
  if (digits_.size() < 6 * cells.size()) digits_.resize(6 * cells.size());
  columns_ = from->columns();
  // Moved last, as from is null afterwards and the lines above read through it.
  template_ = std::move(from);
}

// Needs a template and i below size(). With 80 columns, unit 2650 is block 165, k 10: column 3,
// row 2, third colour digit.
char16_t TextGrid::unit(size_t i) const {
  const std::u16string_view units = template_->units();
  const size_t block = i / TextGridTemplate::kCellUnits, k = i % TextGridTemplate::kCellUnits;
  const size_t stride = static_cast<size_t>(columns_) + 1;
  const size_t x = block % stride, y = block / stride;
  if (x >= static_cast<size_t>(columns_) || y >= static_cast<size_t>(template_->rows())) return units[i];
  const size_t cell = y * static_cast<size_t>(columns_) + x;
  if (k == 15) return cells_[cell].glyph;
  if (k >= 8 && k < 14) {
    const TextGridCell& c = cells_[cell];
    if (c.hex) return Digit(c, static_cast<int>(k - 8));
    if (c.own) return digits_[6 * cell + (k - 8)];
  }
  return units[i];
}

void TextGrid::WriteUnits(std::u16string& out) const {
  if (!template_) {
    out.clear();
    return;
  }
  // The template supplies the tags, the row ends and the digits of cells that are neither hex nor
  // own, so the loop writes only what can differ.
  out.assign(template_->units());
  const size_t stride = static_cast<size_t>(columns_) + 1;
  const int32_t rows = template_->rows();
  for (int32_t y = 0; y < rows; ++y) {
    for (int32_t x = 0; x < columns_; ++x) {
      const size_t cell = static_cast<size_t>(y) * columns_ + x;
      char16_t* block = out.data() + TextGridTemplate::kCellUnits * (x + y * stride);
      const TextGridCell& c = cells_[cell];
      block[15] = c.glyph;
      if (c.hex) {
        for (int k = 0; k < 6; ++k) block[8 + k] = Digit(c, k);
      } else if (c.own) {
        std::copy_n(digits_.data() + 6 * cell, 6, block + 8);
      }
    }
  }
}

}  // namespace engine
