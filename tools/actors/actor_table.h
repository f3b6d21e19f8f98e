// `kel actors`: actor tables (KELGame.Config.ActorConfig buffers) made from their JSON form and
// turned back into it. The JSON form is described in docs/asset-formats.md.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kel::actors {

struct BuildResult {
  std::vector<uint8_t> bytes;
  std::string error;  // "$.Datas[2].Hp: ..." naming the JSON path; empty on success
};

// Reads the JSON form and builds the table with the generated builders, Datas sorted by ID.
// `sizePrefixed` finishes the buffer with a 32-bit size prefix.
BuildResult BuildActorTable(std::string_view json, bool sizePrefixed = false);

struct ShowResult {
  std::string json;   // the JSON form, which builds the same table again
  std::string error;  // why the bytes are not an actor table
  bool sizePrefixed = false;
};

// Verifies the bytes (plain, else size-prefixed) and prints the table in the JSON form.
ShowResult ShowActorTable(std::span<const uint8_t> bytes);

}  // namespace kel::actors
