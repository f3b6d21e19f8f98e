// What the engine's JSON asset decoders (sprite atlas, material, audio mixer, font, bundle
// manifest) share: parsing the text with a message on failure.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/json.h"

namespace engine {

// The parsed document; nothing and `error` set when the text is not JSON or not an object.
std::optional<Json> parse_asset_json(std::string_view text, const char* what, std::string* error);

}  // namespace engine
