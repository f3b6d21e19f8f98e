/*
 * Fills numbered placeholders in one pass from left to right and gives doubles their text form.
 * Inserted arguments are not scanned again, so braces inside them stay as they are.
 */
#include "util/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace kel::util {

std::string FormatArgs(std::string_view format, std::span<const std::string> args) {
  std::string out;
  out.reserve(format.size() + 16 * args.size());
  size_t i = 0;
  while (i < format.size()) {
    char c = format[i];
    // Doubled braces are tested before placeholders, so "{{0}}" becomes the text "{0}".
    if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
      out += '}';
      i += 2;
      continue;
    }
    if (c == '{') {
      size_t close = format.find('}', i + 1);
      if (close != std::string_view::npos) {
        std::string_view inner = format.substr(i + 1, close - i - 1);
        // "{0}", also "{0,5}" or "{0:x}": the number comes first; width and format are ignored.
        size_t end = inner.find_first_of(",:");
        std::string_view digits = inner.substr(0, end);
        size_t index = 0;
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
        // The whole number part must parse and have an argument; "{}", "{0x}" and a number too
        // large for size_t stay as text.
        if (ec == std::errc() && ptr == digits.data() + digits.size() && !digits.empty() && index < args.size()) {
          out += args[index];
          i = close + 1;
          continue;
        }
      }
    }
    // Only the brace is copied after a failed match, so in "{a {0}" the later placeholder is still
    // filled.
    out += c;
    ++i;
  }
  return out;
}

std::string ToText(double v) {
  // Handled first because to_chars would spell these values "nan" and "inf".
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  // Shortest text that reads back to the same value, as the scripts' numbers print.
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, ptr) : std::to_string(v);
}

}  // namespace kel::util
