// "Did you mean" for misspelt host names: the closest of a set of names to what a script wrote,
// so a read of a member that does not exist can name the one that does.
#pragma once

#include <string>
#include <string_view>

struct lua_State;

namespace kel::bridge {

// The string key of the table at `table` closest to `key` (letter case ignored, a swap of two
// neighbours counting as one edit), when it is near enough to be a likely slip; else empty.
// A `table` of 0 is skipped. Keys starting with "__" are never suggested. May be called repeatedly to widen the search:
// `best` and `best_distance` carry the best so far.
void closest_key(lua_State* L, int table, std::string_view key, std::string& best, size_t& best_distance);

// Raises "OWNER has no WHAT 'KEY'" and, when `suggestion` is not empty, "; did you mean 'S'?".
[[noreturn]] void raise_no_member(lua_State* L, const char* owner, const char* what, int key_index,
                                  const std::string& suggestion);

// Edit distance between two names, letter case ignored, neighbour swaps counting as one edit.
size_t name_distance(std::string_view a, std::string_view b);

}  // namespace kel::bridge
