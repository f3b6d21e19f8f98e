/*
 * Holds a label's text either as code units or as a grid of cells, and lays it out on demand. Each
 * setter replaces the text, picks the form and calls changed(), which raises the revision that
 * Layout compares. In grid form the code units are built only when units() is called, by a reader
 * or by a layout that cannot use the cells.
 */
#include "engine/ui/text.h"

#include <algorithm>

#include "engine/base/color.h"
#include "engine/base/utf.h"

namespace engine {

std::string Text::text() const { return utf16_to_utf8(units()); }

std::u16string_view Text::units() const {
  if (units_stale_) {
    shown_grid_.WriteUnits(units_);
    units_stale_ = false;
  }
  return units_;
}

void Text::TakeGrid(TextGrid& frame) {
  std::swap(shown_grid_, frame);
  shows_grid_ = true;
  units_stale_ = true;
  grid_ = false;  // as SetText: the grid's text may hold wide glyphs
  changed();
}

void Text::set_text(std::string_view utf8) {
  leave_grid();
  units_ = utf8_to_utf16(utf8);
  grid_ = false;
  changed();
}

void Text::SetText(std::u16string_view units) {
  leave_grid();
  units_.assign(units.begin(), units.end());
  grid_ = false;
  changed();
}

void Text::SetCharArray(std::span<const char16_t> units) {
  leave_grid();
  units_.assign(units.begin(), units.end());
  grid_ = true;
  changed();
}

void Text::SetCharArray(std::span<const int32_t> units) {
  leave_grid();
  // A plain loop: it narrows each entry, and for grids of hundreds of KiB it beats a bulk copy here.
  units_.resize(units.size());
  char16_t* out = units_.data();
  const int32_t* in = units.data();
  for (size_t i = 0, n = units.size(); i < n; ++i) {
    const int32_t v = in[i];
    out[i] = v >= 0 && v <= 0xFFFF ? static_cast<char16_t>(v) : u'\uFFFD';
  }
  grid_ = true;
  changed();
}

void Text::SetCharArray(std::span<const int32_t> units, int start, int length) {
  const int size = static_cast<int>(units.size());
  // Clamping start first keeps size - start from going negative. With 10 entries, start 8 and
  // length 5 give the last 2; start -3 and length 5 give entries 0 to 4.
  start = std::clamp(start, 0, size);
  length = std::clamp(length, 0, size - start);
  SetCharArray(units.subspan(static_cast<size_t>(start), static_cast<size_t>(length)));
}

TextSettings Text::settings(int columns, int rows) const {
  TextSettings s;
  s.richText = richText;
  s.alignment = alignment;
  s.horizontalOverflow = horizontalOverflow;
  s.verticalOverflow = verticalOverflow;
  s.color = to_color32(color());
  s.font = font.get();
  s.columns = columns;
  s.rows = rows;
  s.wideGlyphs = !grid_;
  return s;
}

void Text::lay_out(TextLayout& into, const TextSettings& s) const {
  // The grid layout returns false when the cells cannot stand for the text, for example with
  // richText off; the code units are then built and parsed.
  if (shows_grid_ && into.layout(shown_grid_, s)) return;
  const std::u16string_view u = units();
  into.layout(std::span<const char16_t>(u.data(), u.size()), s);
}

const TextLayout& Text::Layout(int columns, int rows) {
  const TextSettings s = settings(columns, rows);
  // The public fields can change without raising the revision, so the settings are compared as
  // well. The revisions start at 1 and 0, which makes the first call lay out.
  if (laid_revision_ != revision_ || !(s == laid_settings_)) {
    lay_out(layout_, s);
    laid_revision_ = revision_;
    laid_settings_ = s;
  }
  return layout_;
}

float Text::preferredWidth() {
  TextLayout probe;
  // A separate probe leaves the cached layout_ untouched.
  TextSettings s = settings(0, 0);
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  lay_out(probe, s);
  return static_cast<float>(probe.widestLine());
}

float Text::preferredHeight() {
  TextLayout probe;
  TextSettings s = settings(0, 0);
  s.horizontalOverflow = HorizontalWrapMode::Overflow;
  s.verticalOverflow = VerticalWrapMode::Overflow;
  lay_out(probe, s);
  // Three lines give 6 units; an empty string has no lines and gives 0.
  return static_cast<float>(probe.lineCount() * 2);
}

}  // namespace engine
