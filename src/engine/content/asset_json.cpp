/*
 * Parses an asset's text and lets through only an object at the root; `what` is worded into both
 * failure messages, and `error` is written only on failure.
 */
#include "engine/content/asset_json.h"

namespace engine {

std::optional<Json> parse_asset_json(std::string_view text, const char* what, std::string* error) {
  std::string why;
  auto parsed = parse_json_bounded(text, &why);
  if (!parsed) {
    *error = why + " (a " + what + " file is a JSON object)";
    return std::nullopt;
  }
  Json& json = *parsed;
  if (!json.is_object()) {
    *error = std::string("a ") + what + " file must be a JSON object, " + describe_json_kind(json) + " found";
    return std::nullopt;
  }
  return json;
}

}  // namespace engine
