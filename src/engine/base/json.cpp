/*
 * Parses JSON text only after a linear scan has bounded its nesting, so neither the parser nor
 * later recursive code meets a deeper tree.
 */
#include "engine/base/json.h"

namespace engine {

bool json_nesting_exceeds(std::string_view text, int limit) {
  int depth = 0;
  bool in_string = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        // Skips the escaped character, so an escaped quote does not end the string.
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // The limit itself is allowed: with 2, [[1]] passes and [[[1]]] does not.
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

std::optional<Json> parse_json_bounded(std::string_view text, std::string* error) {
  if (json_nesting_exceeds(text)) {
    *error = "arrays and objects nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return std::nullopt;
  }
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    // parse_error for bad syntax, out_of_range for a number no double holds (1e400).
    *error = std::string("not valid JSON: ") + e.what();
    return std::nullopt;
  }
}

}  // namespace engine
