// The JSON type of the engine's data files (prefabs, scenes, stored preferences). Object keys
// keep their order, so files the engine writes read in the order their fields were declared.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::ordered_json;

// Deepest nesting of arrays and objects a data file may have: far above any real content, and low
// enough that the code walking a parsed tree recursively (prefab reading, copies, instantiation)
// never runs out of stack on a hostile file.
inline constexpr int kMaxJsonDepth = 256;

// Whether `text` nests arrays and objects deeper than `limit` (a scan of the bytes, strings
// skipped; it does not validate the JSON).
bool json_nesting_exceeds(std::string_view text, int limit = kMaxJsonDepth);

// Parses text that may come from anywhere. Fails, with the reason in *error, on invalid JSON, on a
// number out of a double's range and on nesting deeper than kMaxJsonDepth; never throws.
std::optional<Json> parse_json_bounded(std::string_view text, std::string* error);

// "a string", "a number", ...: the kind of a JSON value, for messages.
std::string describe_json_kind(const Json& value);
// The value as it appears in a file, shortened to about `limit` characters.
std::string json_excerpt(const Json& value, size_t limit = 40);

}  // namespace engine
