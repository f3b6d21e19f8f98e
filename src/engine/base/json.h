// The JSON type of the engine's data files (prefabs, scenes, stored preferences). Object keys
// keep their order, so files the engine writes read in the order their fields were declared.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace engine {

using Json = nlohmann::ordered_json;

// "a string", "a number", ...: the kind of a JSON value, for messages.
std::string describe_json_kind(const Json& value);
// The value as it appears in a file, shortened to about `limit` characters.
std::string json_excerpt(const Json& value, size_t limit = 40);

}  // namespace engine
