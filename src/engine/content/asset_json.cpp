#include "engine/content/asset_json.h"

namespace engine {

std::optional<Json> parse_asset_json(std::string_view text, const char* what, std::string* error) {
  Json json = Json::parse(text.begin(), text.end(), nullptr, false);
  if (json.is_discarded()) {
    *error = std::string("not valid JSON (a ") + what + " file is a JSON object)";
    return std::nullopt;
  }
  if (!json.is_object()) {
    *error = std::string("a ") + what + " file must be a JSON object, " + describe_json_kind(json) + " found";
    return std::nullopt;
  }
  return json;
}

}  // namespace engine
