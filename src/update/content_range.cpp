#include "update/content_range.h"

#include <string>

namespace kel::update {

std::optional<ContentRange> ParseContentRange(std::string_view header) {
  if (!header.starts_with("bytes ")) return std::nullopt;
  ContentRange out;
  const std::string_view range_text = header.substr(6);
  const size_t slash = range_text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  try {
    const std::string range(range_text.substr(0, slash)), total(range_text.substr(slash + 1));
    if (range != "*") out.first = std::stoll(range.substr(0, range.find('-')));
    if (total != "*") out.total = std::stoll(total);
  } catch (...) {
    return std::nullopt;
  }
  return out;
}

}  // namespace kel::update
