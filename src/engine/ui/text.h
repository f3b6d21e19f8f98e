// The UI text label of the text renderer: monospaced, one glyph per cell (two for an East Asian
// wide glyph in text set as a string; a character array is a grid of one cell per code unit), rich-text colour tags,
// alignment, wrapping or overflow. Its text can be set from an array of UTF-16 code units without
// building a string (the ASCII renderer hands it a whole grid every frame). The label draws no
// mesh: the compositor lays its glyphs into the cells its rectangle covers.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/font_asset.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_grid.h"
#include "engine/ui/text_layout.h"

namespace engine {

class Text : public Graphic {
 public:
  std::string type_name() const override { return "Text"; }

  // The text as UTF-8.
  std::string text() const;
  // Sets the text from UTF-8; malformed bytes become U+FFFD.
  void set_text(std::string_view utf8);
  void SetText(std::u16string_view units);
  // Sets the text from UTF-16 code units. The int32 forms take one code unit per entry; entries
  // outside 0..0xFFFF become U+FFFD, so the cells after them keep their places.
  void SetCharArray(std::span<const char16_t> units);
  void SetCharArray(std::span<const int32_t> units);
  // `length` entries from `start`, clamped to the array.
  void SetCharArray(std::span<const int32_t> units, int start, int length);
  // Shows the text `frame` stands for, as SetText of its code units would, without building them:
  // the label keeps the cells and lays them out directly, and makes the code units only when they
  // are read. Takes the cells by swapping with the ones it held: `frame` comes back with a grid of
  // no particular content, to be Reset before it is drawn again (so a frame handed over every
  // frame allocates nothing).
  void TakeGrid(TextGrid& frame);
  std::u16string_view units() const;

  bool richText = true;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  // nullptr: the default monospaced font.
  std::shared_ptr<FontAsset> font;
  // Kept for templates and scripts; a glyph takes one cell (a wide one two) whatever the size.
  float fontSize = 14;

  // The glyphs laid into a box of `columns` x `rows` cells; recomputed only when the text, a
  // setting or the box changed since the last call.
  const TextLayout& Layout(int columns, int rows);
  // The size the text needs unwrapped, in UI units (1 per cell across, 2 per line down).
  float preferredWidth();
  float preferredHeight();

 protected:
  void OnPopulateMesh(VertexHelper& vh) override { vh.Clear(); }

 private:
  void changed() {
    ++revision_;
    SetVerticesDirty();
  }
  TextSettings settings(int columns, int rows) const;
  void lay_out(TextLayout& into, const TextSettings& s) const;
  void leave_grid() {
    shows_grid_ = false;
    units_stale_ = false;
  }

  // The text's code units; while the label shows a grid, made from it when first read.
  mutable std::u16string units_;
  mutable bool units_stale_ = false;
  TextGrid shown_grid_;
  bool shows_grid_ = false;
  bool grid_ = false;  // set from a character array: one cell per code unit, wide glyphs not widened
  uint64_t revision_ = 1;
  uint64_t laid_revision_ = 0;
  TextSettings laid_settings_{};
  TextLayout layout_;
};

}  // namespace engine
