/*
 * Parses a line-based text of colours, clips, frames and rows into an Art, or into the first error
 * with its line and column. Run feeds the lines one by one to Line, which sends rows to RowLine
 * and other lines to Keyword. Rows are only buffered while a frame is open; FinishFrame turns them
 * into coloured cells when the next clip or frame line, or the end of the text, closes the frame.
 * All steps report through Fail and then return, and callers look at error_ or a false result
 * before they go on.
 */
#include "motion/art_text.h"

#include <charconv>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/base/json.h"
#include "engine/base/utf.h"

namespace kel::motion {

namespace {

// Lies above the last Unicode code point, 0x10FFFF, so it cannot be mistaken for a decoded
// character.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// One decoded character of a line: the code point and where its bytes start.
struct Char {
  char32_t code;
  // Lets a word be cut out of the raw line by bytes, while reported columns are positions in the
  // character list plus 1.
  size_t byte;
};

// Decodes UTF-8; each maximal ill-formed subpart becomes one kInvalid character.
std::vector<Char> DecodeLine(std::string_view line) {
  std::vector<Char> out;
  for (size_t i = 0; i < line.size();) {
    const engine::Utf8Sequence seq = engine::decode_utf8(line, i);
    out.push_back({seq.well_formed ? seq.code_point : kInvalid, i});
    i += seq.length;
  }
  return out;
}

// Counting the carriage return as space lets files with CRLF line ends parse the same.
bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\r'; }

bool IsHex(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string Describe(char32_t c) {
  if (c == kInvalid) return "a byte that is not UTF-8";
  if (c == '\t') return "a tab";
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

// Holds the state of one parse. Run moves the results out of the members, so a Parser serves for
// one call.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  ArtParse Run() {
    size_t start = 0;
    int number = 0;
    while (start <= text_.size() && !error_) {
      size_t end = text_.find('\n', start);
      if (end == std::string_view::npos) end = text_.size();
      ++number;
      std::string_view line = text_.substr(start, end - start);
      // Removed before decoding, so column 1 of the first line is its first visible character.
      if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);  // byte-order mark
      Line(number, line);
      if (end == text_.size()) break;
      start = end + 1;
    }
    // No keyword follows the last frame, so it has to be closed here; its rows would be lost
    // otherwise.
    if (!error_) FinishFrame();
    if (!error_ && art_.clips.empty()) Fail(number, 1, "no clips: start one with 'clip NAME'");
    ArtParse out;
    // Exactly one of error and art is filled.
    if (error_) {
      out.error = std::move(error_);
    } else {
      out.art = std::move(art_);
    }
    return out;
  }

 private:
  struct Defaults {
    int32_t delay = 100;
    int32_t pivotX = 0;
    int32_t pivotY = 0;
  };
  struct Row {
    std::vector<char32_t> chars;
    int line;
    int column;  // of the first character inside the delimiters
  };

  void Fail(int line, int column, std::string message) {
    // The first error wins; later ones, often its consequences, are dropped.
    if (!error_) error_ = ArtError{line, column, std::move(message)};
  }

  void Line(int number, std::string_view raw) {
    line_ = number;
    chars_ = DecodeLine(raw);
    size_t first = 0;
    while (first < chars_.size() && IsSpace(chars_[first].code)) ++first;
    size_t last = chars_.size();
    while (last > first && IsSpace(chars_[last - 1].code)) --last;
    if (first == last || chars_[first].code == '#') return;
    // Rows branch off before the splitting into words because the spaces inside them are empty
    // cells and must keep their places.
    const char32_t lead = chars_[first].code;
    if (lead == '|' || lead == ':') {
      RowLine(first, last);
      return;
    }
    // Rows make their own check of bad bytes in RowLine, with a message about cells.
    for (size_t k = first; k < last; ++k) {
      if (chars_[k].code == kInvalid) return Fail(line_, static_cast<int>(k) + 1, "a byte that is not UTF-8");
    }
    // An index one past the last character maps to the end of the raw line, so a word that ends
    // the line can be cut like the others.
    auto byte_at = [&](size_t index) { return index < chars_.size() ? chars_[index].byte : raw.size(); };
    std::vector<std::pair<std::string, int>> words;  // the word and its column
    size_t i = first;
    while (i < last) {
      while (i < last && IsSpace(chars_[i].code)) ++i;
      if (i >= last) break;
      const size_t begin = i;
      while (i < last && !IsSpace(chars_[i].code)) ++i;
      std::string word(raw.substr(byte_at(begin), byte_at(i) - byte_at(begin)));
      // Since the event takes the rest of the line, delay= and pivot= have to stand before it.
      if (!words.empty() && words[0].first == "frame" && word.starts_with("event=")) {
        // The event is the rest of the line, as written (JSON may hold spaces).
        event_column_ = static_cast<int>(begin) + 7;
        event_text_ = std::string(raw.substr(byte_at(begin + 6), byte_at(last) - byte_at(begin + 6)));
        // Only this marker goes into the list; Attribute takes the JSON itself from event_text_.
        words.emplace_back("event=", static_cast<int>(begin) + 1);
        break;
      }
      words.emplace_back(std::move(word), static_cast<int>(begin) + 1);
    }
    Keyword(words);
  }

  // The list has at least one word, because Line returns early on blank lines.
  void Keyword(const std::vector<std::pair<std::string, int>>& words) {
    const std::string& key = words[0].first;
    const int column = words[0].second;
    if (key == "color") {
      if (words.size() != 3) return Fail(line_, column, "expected 'color KEY RRGGBB'");
      // The key is counted in decoded characters, so one outside ASCII is accepted although it
      // takes several bytes.
      const auto key_chars = DecodeLine(words[1].first);
      if (key_chars.size() != 1) return Fail(line_, words[1].second, "a colour key is one character");
      if (!ReadHex(words[2].first, words[2].second)) return;
      // Colours are applied when a frame is closed, not when its rows are read, so this value
      // holds for the frame still open and those after it. A repeated key replaces the earlier
      // colour.
      palette_[key_chars[0].code] = Upper(words[2].first);
      return;
    }
    if (key == "default-color") {
      if (words.size() != 2) return Fail(line_, column, "expected 'default-color RRGGBB'");
      if (!ReadHex(words[1].first, words[1].second)) return;
      default_color_ = Upper(words[1].first);
      return;
    }
    if (key == "clip") {
      if (words.size() < 2) return Fail(line_, column, "expected 'clip NAME [delay=MS] [pivot=X,Y]'");
      // The open frame belongs to the clip before, and FinishFrame adds to the last clip, so it
      // must run before the new one is pushed.
      FinishFrame();
      if (error_) return;
      // Starts from the built-in values, so nothing carries over from the previous clip.
      clip_defaults_ = Defaults{};
      for (size_t k = 2; k < words.size(); ++k) {
        if (!Attribute(words[k], clip_defaults_, /*allow_event=*/false)) return;
      }
      art_.clips.push_back(ArtClip{words[1].first, {}});
      return;
    }
    if (key == "frame") {
      if (art_.clips.empty()) return Fail(line_, column, "a frame outside a clip: start one with 'clip NAME' above");
      FinishFrame();
      if (error_) return;
      // Works on a copy, so delay= or pivot= on a frame changes that frame alone.
      Defaults d = clip_defaults_;
      // Cleared since the member outlives the frame; a frame without event= would otherwise repeat
      // the last event.
      frame_event_.clear();
      for (size_t k = 1; k < words.size(); ++k) {
        if (!Attribute(words[k], d, /*allow_event=*/true)) return;
      }
      frame_ = ArtFrame{};
      frame_->delay = d.delay;
      frame_->pivotX = d.pivotX;
      frame_->pivotY = d.pivotY;
      frame_->event = frame_event_;
      return;
    }
    Fail(line_, column,
         "unknown line '" + key + "' (expected color, default-color, clip, frame, a |glyph row| or a :colour row:)");
  }

  bool Attribute(const std::pair<std::string, int>& word, Defaults& d, bool allow_event) {
    const std::string& w = word.first;
    const int column = word.second;
    // On a clip line the marker is not accepted and falls through to the unknown-attribute error.
    if (w == "event=" && allow_event) {
      if (event_text_.empty()) {
        Fail(line_, event_column_, "event= needs a JSON object such as {\"action\": 0}");
        return false;
      }
      if (!IsUsableFrameEvent(event_text_)) {
        Fail(line_, event_column_, "the event is not a JSON object with an integer \"action\": " + event_text_);
        return false;
      }
      frame_event_ = event_text_;
      return true;
    }
    if (w.starts_with("delay=")) {
      int32_t v = 0;
      if (!ReadInt(w.substr(6), v) || v < 0) {
        Fail(line_, column + 6, "delay= needs a whole number of milliseconds, 0 or more");
        return false;
      }
      d.delay = v;
      return true;
    }
    if (w.starts_with("pivot=")) {
      const std::string value = w.substr(6);
      const size_t comma = value.find(',');
      // Negative values are allowed: "pivot=3,-1" sets X to 3 and Y to -1. X may already be
      // written when Y fails, but the error ends the parse.
      if (comma == std::string::npos || !ReadInt(value.substr(0, comma), d.pivotX) ||
          !ReadInt(value.substr(comma + 1), d.pivotY)) {
        Fail(line_, column + 6, "pivot= needs two whole numbers, X,Y");
        return false;
      }
      return true;
    }
    Fail(line_, column,
         "unknown attribute '" + w + "' (expected delay=MS, pivot=X,Y" +
             std::string(allow_event ? " or event=JSON)" : ")"));
    return false;
  }

  static bool ReadInt(std::string_view s, int32_t& out) {
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    // The whole text must be used up, so "12ms" fails, as do a leading "+", a space and a value
    // beyond 32 bits.
    return ec == std::errc() && p == end;
  }

  // Only checks the digits; callers store the colour as upper-case text.
  bool ReadHex(const std::string& s, int column) {
    if (s.size() != 6) {
      Fail(line_, column, "a colour is six hexadecimal digits RRGGBB, got '" + s + "'");
      return false;
    }
    for (size_t k = 0; k < 6; ++k) {
      if (!IsHex(static_cast<unsigned char>(s[k]))) {
        // All characters before this one were single-byte digits, so the byte offset is also the
        // character offset.
        Fail(line_, column + static_cast<int>(k), "'" + s.substr(k, 1) + "' is not a hexadecimal digit");
        return false;
      }
    }
    return true;
  }

  static std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }

  // Takes the trimmed range of the line, with last one past its final character.
  void RowLine(size_t first, size_t last) {
    const char32_t delimiter = chars_[first].code;
    const bool glyphs = delimiter == '|';
    if (!frame_) {
      return Fail(line_, static_cast<int>(first) + 1,
                  std::string(glyphs ? "a glyph row" : "a colour row") + " outside a frame: start one with 'frame'");
    }
    // A lone "|" would be its own closing delimiter, hence the length test. "||" passes as a row
    // without cells.
    if (last - first < 2 || chars_[last - 1].code != delimiter) {
      return Fail(line_, static_cast<int>(last) + 1,
                  std::string("the row does not end with '") + static_cast<char>(delimiter) + "'");
    }
    Row row{{}, line_, static_cast<int>(first) + 2};
    // Stops before the closing delimiter only, so a delimiter inside is an ordinary cell: "|a|b|"
    // has three.
    for (size_t k = first + 1; k + 1 < last; ++k) {
      const char32_t c = chars_[k].code;
      const int column = static_cast<int>(k) + 1;
      if (c == kInvalid || c == '\t' || c < 0x20 || c == 0x7F) {
        return Fail(line_, column, Describe(c) + " cannot be a cell (use spaces for empty cells)");
      }
      // FinishFrame narrows glyphs to char16_t, which would cut off higher code points. Colour
      // keys are just looked up, so they may lie beyond.
      if (glyphs && c > 0xFFFF) {
        return Fail(line_, column,
                    Describe(c) + " lies outside the Basic Multilingual Plane: a glyph is one UTF-16 unit");
      }
      row.chars.push_back(c);
    }
    (glyphs ? glyph_rows_ : color_rows_).push_back(std::move(row));
  }

  void FinishFrame() {
    if (!frame_) return;
    // Fewer colour rows than glyph rows are fine, as the rest use the default colour. A surplus is
    // reported at the opening delimiter of the first extra row.
    if (color_rows_.size() > glyph_rows_.size()) {
      const Row& extra = color_rows_[glyph_rows_.size()];
      return Fail(extra.line, extra.column - 1, "more colour rows than glyph rows in the frame");
    }
    ArtFrame& f = *frame_;
    f.height = static_cast<int32_t>(glyph_rows_.size());
    for (size_t y = 0; y < glyph_rows_.size(); ++y) {
      const Row& g = glyph_rows_[y];
      const Row* c = y < color_rows_.size() ? &color_rows_[y] : nullptr;
      // The longest row sets the width, and its trailing spaces count: "|ab |" above "|c|" gives
      // width 3, height 2 and three cells.
      f.width = std::max(f.width, static_cast<int32_t>(g.chars.size()));
      for (size_t x = 0; x < g.chars.size(); ++x) {
        // An empty place makes no cell, and a colour key beneath it is never looked up, so it may
        // be undeclared.
        if (g.chars[x] == ' ') continue;
        ArtCell cell;
        cell.x = static_cast<int32_t>(x);
        cell.y = static_cast<int32_t>(y);
        cell.glyph = static_cast<char16_t>(g.chars[x]);
        cell.color = default_color_;
        // A space or a missing place in the colour row keeps the default colour.
        if (c && x < c->chars.size() && c->chars[x] != ' ') {
          auto it = palette_.find(c->chars[x]);
          if (it == palette_.end()) {
            std::string key;
            const auto decoded = c->chars[x];
            if (decoded < 0x80)
              key = std::string(1, static_cast<char>(decoded));
            else
              key = Describe(decoded);
            return Fail(
                c->line, c->column + static_cast<int>(x),
                "the colour key '" + key + "' is not declared (declare it above with 'color " + key + " RRGGBB')");
          }
          cell.color = it->second;
        }
        f.cells.push_back(std::move(cell));
      }
    }
    art_.clips.back().frames.push_back(std::move(f));
    // The reference f points into frame_, so the reset has to come after the move. Emptying the
    // row buffers keeps these rows out of the next frame.
    frame_.reset();
    glyph_rows_.clear();
    color_rows_.clear();
  }

  std::string_view text_;
  Art art_;
  std::optional<ArtError> error_;
  int line_ = 0;
  std::vector<Char> chars_;
  std::map<char32_t, std::string> palette_;
  std::string default_color_ = "FFFFFF";
  Defaults clip_defaults_;
  // Set only while a frame is open, which is how RowLine recognises a row outside any frame.
  std::optional<ArtFrame> frame_;
  std::string frame_event_;
  std::string event_text_;
  int event_column_ = 0;
  std::vector<Row> glyph_rows_;
  std::vector<Row> color_rows_;
};

}  // namespace

bool IsUsableFrameEvent(std::string_view text) {
  const engine::Json event = engine::Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (!event.is_object()) return false;
  auto it = event.find("action");
  if (it == event.end()) return false;
  // Unsigned values are tested first because they also count as integers; read as int64_t,
  // 18446744073709551615 would become -1 and pass. A number such as 1.0 is neither and is refused.
  if (it->is_number_unsigned()) return std::in_range<int32_t>(it->get<uint64_t>());
  if (it->is_number_integer()) return std::in_range<int32_t>(it->get<int64_t>());
  return false;
}

ArtParse ParseArtText(std::string_view text) { return Parser(text).Run(); }

}  // namespace kel::motion
