#include "update/content_range.h"

#include <charconv>

namespace kel::update {

namespace {

// The whole of `s` as a decimal number of at least one digit, no sign.
std::optional<int64_t> whole_number(std::string_view s) {
  if (s.empty() || s[0] < '0' || s[0] > '9') return std::nullopt;
  int64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

std::optional<ContentRange> ParseContentRange(std::string_view header) {
  if (!header.starts_with("bytes ")) return std::nullopt;
  ContentRange out;
  const std::string_view range_text = header.substr(6);
  const size_t slash = range_text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view range = range_text.substr(0, slash), total = range_text.substr(slash + 1);
  int64_t last = -1;
  if (range != "*") {
    const size_t dash = range.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const auto first = whole_number(range.substr(0, dash)), end = whole_number(range.substr(dash + 1));
    if (!first || !end || *end < *first) return std::nullopt;
    out.first = *first;
    last = *end;
  }
  if (total != "*") {
    const auto t = whole_number(total);
    // A range past the end is no range of this file.
    if (!t || last >= *t) return std::nullopt;
    out.total = *t;
  }
  return out;
}

}  // namespace kel::update
