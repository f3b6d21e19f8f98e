#include "engine/ui/text_layout.h"

#include <algorithm>
#include <string_view>

#include "engine/base/color.h"
#include "engine/base/strings.h"
#include "engine/content/font_asset.h"
#include "engine/ui/text_grid.h"

namespace engine {

namespace {

constexpr uint32_t kInvalid = 0xFFFFFFFFu;
constexpr size_t kLongestTag = 64;

inline uint32_t unit_of(char16_t u) { return u; }
inline uint32_t unit_of(int32_t u) { return u >= 0 && u <= 0xFFFF ? static_cast<uint32_t>(u) : kInvalid; }

inline int hex(uint32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  c |= 0x20;
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  return -1;
}

inline int floor_div2(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

enum class TagKind { None, PushColor, PopColor, Break, Ignored };

// Reads the tag starting at units[i] == '<'. Returns the units it spans (0: not a tag).
template <class Unit>
size_t read_tag(std::span<const Unit> u, size_t i, TagKind& kind, Color32& color) {
  const size_t n = u.size();
  // Fast path for the renderer's cells: "<color=#RRGGBB>".
  if (i + 14 < n && unit_of(u[i + 14]) == '>' && unit_of(u[i + 1]) == 'c' && unit_of(u[i + 6]) == '=' &&
      unit_of(u[i + 7]) == '#' && unit_of(u[i + 2]) == 'o' && unit_of(u[i + 3]) == 'l' && unit_of(u[i + 4]) == 'o' &&
      unit_of(u[i + 5]) == 'r') {
    int v[6];
    bool ok = true;
    for (int k = 0; k < 6 && ok; ++k) ok = (v[k] = hex(unit_of(u[i + 8 + k]))) >= 0;
    if (ok) {
      color = {static_cast<uint8_t>(v[0] * 16 + v[1]), static_cast<uint8_t>(v[2] * 16 + v[3]),
               static_cast<uint8_t>(v[4] * 16 + v[5]), 255};
      kind = TagKind::PushColor;
      return 15;
    }
  }
  char buf[kLongestTag];
  size_t len = 0, j = i + 1;
  for (; j < n && len < kLongestTag; ++j) {
    const uint32_t c = unit_of(u[j]);
    if (c == '>') break;
    if (c == '<' || c == '\n' || c >= 0x80) return 0;
    buf[len++] = static_cast<char>(c);
  }
  if (j >= n || unit_of(u[j]) != '>' || len == 0) return 0;
  std::string_view tag(buf, len);
  const size_t span = j - i + 1;
  if (tag[0] == '#') {
    if (auto c = parse_html_color(tag)) {
      color = *c;
      kind = TagKind::PushColor;
      return span;
    }
    return 0;
  }
  if (tag.size() > 6 && ascii_istarts_with(tag, "color=")) {
    std::string_view value = tag.substr(6);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    if (auto c = parse_html_color(value)) {
      color = *c;
      kind = TagKind::PushColor;
      return span;
    }
    return 0;
  }
  if (ascii_iequals(tag, "/color")) {
    kind = TagKind::PopColor;
    return span;
  }
  if (ascii_iequals(tag, "br")) {
    kind = TagKind::Break;
    return span;
  }
  static constexpr std::string_view kIgnored[] = {"b", "/b", "i", "/i", "u", "/u", "s", "/s", "/size"};
  for (auto t : kIgnored) {
    if (ascii_iequals(tag, t)) {
      kind = TagKind::Ignored;
      return span;
    }
  }
  if (tag.size() > 5 && ascii_istarts_with(tag, "size=")) {
    kind = TagKind::Ignored;
    return span;
  }
  return 0;
}

}  // namespace

template <class Unit>
void TextLayout::parse(std::span<const Unit> u, const TextSettings& s) {
  items_.clear();
  colors_.clear();
  if (items_.capacity() < u.size()) items_.reserve(u.size());
  const FontAsset& font = s.font ? *s.font : *FontAsset::default_font();
  const uint8_t base_alpha = s.color.a;
  Color32 color = s.color;
  const size_t n = u.size();
  for (size_t i = 0; i < n;) {
    const uint32_t c = unit_of(u[i]);
    if (c == '<' && s.richText) {
      TagKind kind = TagKind::None;
      Color32 tag_color{};
      if (const size_t span = read_tag(u, i, kind, tag_color)) {
        i += span;
        switch (kind) {
          case TagKind::PushColor:
            colors_.push_back(color);
            tag_color.a = static_cast<uint8_t>((tag_color.a * base_alpha + 127) / 255);
            color = tag_color;
            break;
          case TagKind::PopColor:
            if (!colors_.empty()) {
              color = colors_.back();
              colors_.pop_back();
            }
            break;
          case TagKind::Break: items_.push_back({U'\n', color}); break;
          default: break;
        }
        continue;
      }
    }
    if (c == '\n') {
      items_.push_back({U'\n', color});
      ++i;
      continue;
    }
    if (c == '\r') {  // CR LF and lone CR both break once at the LF or not at all
      ++i;
      continue;
    }
    char32_t glyph;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && unit_of(u[i + 1]) >= 0xDC00 && unit_of(u[i + 1]) <= 0xDFFF) {
      const char32_t cp = 0x10000 + ((c - 0xD800) << 10) + (unit_of(u[i + 1]) - 0xDC00);
      i += 2;
      // Wide glyphs beyond the basic plane (emoji above all) stay one missing glyph: terminals
      // disagree on their width, and the screenshots' CJK font has none.
      glyph = font.glyph_for(cp);
    } else {
      if (c == '\t') {
        glyph = U' ';
      } else if (c == kInvalid || (c >= 0xD800 && c <= 0xDFFF)) {
        glyph = font.glyph_for(0xFFFD);  // an unpaired surrogate or a value no code unit has
      } else if (s.wideGlyphs && c >= 0x1100 && font.HasWideCharacter(c)) {
        items_.push_back({c, color, 2});
        ++i;
        continue;
      } else {
        glyph = c == ' ' ? U' ' : font.glyph_for(c);
      }
      ++i;
    }
    items_.push_back({glyph, color});
  }
  finish(s);
}

void TextLayout::finish(const TextSettings& s) {
  lines_.clear();
  glyphs_.clear();
  const int count = static_cast<int>(items_.size());
  const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap && s.columns > 0;
  int begin = 0, last_space = -1;
  int width = 0;  // cells of the items begin..k-1
  auto width_of = [this](int from, int to) {
    int w = 0;
    for (int k = from; k < to; ++k) w += items_[k].columns;
    return w;
  };
  for (int k = 0; k < count; ++k) {
    const char32_t g = items_[k].glyph;
    if (g == U'\n') {
      lines_.push_back({begin, k, width});
      begin = k + 1;
      last_space = -1;
      width = 0;
      continue;
    }
    const int w = items_[k].columns;
    if (wrap && width > 0 && width + w > s.columns) {
      if (g == U' ') {  // the space that overflows becomes the break
        lines_.push_back({begin, k, width});
        begin = k + 1;
        last_space = -1;
        width = 0;
        continue;
      }
      if (last_space > begin) {  // break after the last word that fits
        lines_.push_back({begin, last_space, width_of(begin, last_space)});
        begin = last_space + 1;
        width = width_of(begin, k);
      } else {  // one word longer than the box: cut it
        lines_.push_back({begin, k, width});
        begin = k;
        width = 0;
      }
      last_space = -1;
      // A wide glyph may still not fit after the last word moved down: cut before it too.
      if (width > 0 && width + w > s.columns) {
        lines_.push_back({begin, k, width});
        begin = k;
        width = 0;
      }
    }
    if (g == U' ') last_space = k;
    width += w;
  }
  if (count > 0) lines_.push_back({begin, count, width});

  line_count_ = static_cast<int>(lines_.size());
  widest_ = 0;
  for (const auto& l : lines_) widest_ = std::max(widest_, l.width);

  int visible = line_count_;
  if (s.verticalOverflow == VerticalWrapMode::Truncate) visible = std::clamp(s.rows, 0, line_count_);
  const int v = static_cast<int>(s.alignment) / 3;  // 0 upper, 1 middle, 2 lower
  const int h = static_cast<int>(s.alignment) % 3;  // 0 left, 1 centre, 2 right
  const int top = v == 0 ? 0 : v == 1 ? floor_div2(s.rows - visible) : s.rows - visible;
  if (glyphs_.capacity() < items_.size()) glyphs_.reserve(items_.size());
  for (int li = 0; li < visible; ++li) {
    const Line& l = lines_[li];
    const int left = h == 0 ? 0 : h == 1 ? floor_div2(s.columns - l.width) : s.columns - l.width;
    int column = left;
    for (int k = l.begin; k < l.end; ++k) {
      const Item& it = items_[k];
      if (it.glyph != U' ') glyphs_.push_back({column, top + li, it.glyph, it.color, it.columns});
      column += it.columns;
    }
  }
}

// A grid cell's glyph unit stands between the cell's tag and the '<' that opens the next block (or
// the end of the text), so it is never part of a tag nor half of a surrogate pair: each unit maps
// to one item as parse() maps a lone unit.
bool TextLayout::grid_items(const TextGrid& grid, const TextSettings& s) {
  const TextGridTemplate& t = *grid.gridTemplate();
  const FontAsset& font = s.font ? *s.font : *FontAsset::default_font();
  const int32_t cols = t.columns(), rows = t.rows();
  const TextGridCell* cells = grid.cells().data();
  items_.clear();
  colors_.clear();
  if (items_.capacity() < grid.cells().size() + static_cast<size_t>(rows)) items_.reserve(grid.cells().size() + rows);
  const uint8_t alpha = s.color.a;
  for (int32_t y = 0; y < rows; ++y) {
    for (int32_t x = 0; x < cols; ++x) {
      const TextGridCell& c = cells[static_cast<size_t>(y) * cols + x];
      if (!c.hex) return false;
      const Color32 color{c.r, c.g, c.b, alpha};
      const char32_t g = c.glyph;
      if (g == '\n') {
        items_.push_back({U'\n', color});
      } else if (g == '\r') {
        continue;
      } else if (g >= 0xD800 && g <= 0xDFFF) {
        items_.push_back({font.glyph_for(0xFFFD), color});
      } else if (g == '\t' || g == ' ') {
        items_.push_back({U' ', color});
      } else if (s.wideGlyphs && g >= 0x1100 && font.HasWideCharacter(g)) {
        items_.push_back({g, color, 2});
      } else {
        items_.push_back({font.glyph_for(g), color});
      }
    }
    if (y + 1 < t.lineCount()) items_.push_back({U'\n', s.color});  // the row-end block's break
  }
  return true;
}

bool TextLayout::layout(const TextGrid& grid, const TextSettings& s) {
  const TextGridTemplate* t = grid.gridTemplate();
  if (!t || !t->cellsOnly() || !s.richText) return false;
  const FontAsset& font = s.font ? *s.font : *FontAsset::default_font();
  const int32_t cols = t->columns(), rows = t->rows();
  const TextGridCell* cells = grid.cells().data();
  // Each row is one line of `cols` one-cell items unless a glyph breaks a line, drops out of one
  // or takes two cells, or the rows wrap in a narrower box: those go through the general layout.
  bool lines_are_rows = !(s.horizontalOverflow == HorizontalWrapMode::Wrap && s.columns > 0 && cols > s.columns);
  auto plain = [&](const TextGridCell& c) {
    const char16_t g = c.glyph;
    return g != '\n' && g != '\r' &&
           !(s.wideGlyphs && g >= 0x1100 && (g < 0xD800 || g > 0xDFFF) && font.HasWideCharacter(g));
  };
  glyphs_.clear();
  line_count_ = t->lineCount();
  widest_ = cols;
  int visible = line_count_;
  if (s.verticalOverflow == VerticalWrapMode::Truncate) visible = std::clamp(s.rows, 0, line_count_);
  const int v = static_cast<int>(s.alignment) / 3;
  const int h = static_cast<int>(s.alignment) % 3;
  const int top = v == 0 ? 0 : v == 1 ? floor_div2(s.rows - visible) : s.rows - visible;
  const int left = h == 0 ? 0 : h == 1 ? floor_div2(s.columns - cols) : s.columns - cols;
  const int shown_rows = std::min(visible, rows);
  if (glyphs_.capacity() < grid.cells().size()) glyphs_.reserve(grid.cells().size());
  const uint8_t alpha = s.color.a;
  for (int32_t y = 0; y < shown_rows && lines_are_rows; ++y) {
    const TextGridCell* row = cells + static_cast<size_t>(y) * cols;
    for (int32_t x = 0; x < cols; ++x) {
      const TextGridCell& c = row[x];
      if (!c.hex) return false;
      if (!plain(c)) {
        lines_are_rows = false;
        break;
      }
      const char16_t g = c.glyph;
      if (g == ' ' || g == '\t') continue;
      const char32_t shown = g >= 0xD800 && g <= 0xDFFF ? font.glyph_for(0xFFFD) : font.glyph_for(g);
      if (shown == U' ') continue;
      glyphs_.push_back({left + x, top + y, shown, {c.r, c.g, c.b, alpha}, 1});
    }
  }
  // The rows not shown still decide how many lines there are.
  for (size_t i = static_cast<size_t>(shown_rows) * cols, n = grid.cells().size(); i < n && lines_are_rows; ++i) {
    if (!cells[i].hex) return false;
    lines_are_rows = plain(cells[i]);
  }
  if (lines_are_rows) return true;
  if (!grid_items(grid, s)) return false;
  finish(s);
  return true;
}

void TextLayout::layout(std::span<const char16_t> units, const TextSettings& settings) {
  parse<char16_t>(units, settings);
}

void TextLayout::layout(std::span<const int32_t> units, const TextSettings& settings) {
  parse<int32_t>(units, settings);
}

}  // namespace engine
