/*
 * Finds the name nearest to a misspelt one and raises the error that offers it. closest_key scores
 * a table's string keys with name_distance and keeps the best in the caller's variables, so
 * several tables can be searched in turn before raise_no_member formats the outcome.
 */
#include "script/bridge/member_suggestion.h"

#include <algorithm>
#include <lua.hpp>
#include <vector>

#include "engine/base/strings.h"

namespace kel::bridge {

size_t name_distance(std::string_view a, std::string_view b) {
  const auto lower = engine::ascii_to_lower;
  const size_t n = a.size(), m = b.size();
  // Optimal string alignment: three rows are enough.
  std::vector<size_t> prev2(m + 1), prev(m + 1), cur(m + 1);
  // The row for an empty prefix of a: reaching j characters of b takes j insertions.
  for (size_t j = 0; j <= m; ++j) prev[j] = j;
  for (size_t i = 1; i <= n; ++i) {
    cur[0] = i;
    for (size_t j = 1; j <= m; ++j) {
      const size_t cost = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
      // A swapped pair builds on the row two back, so "naem" against "name" scores 1, not 2.
      if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1]))
        cur[j] = std::min(cur[j], prev2[j - 2] + 1);
    }
    // After both swaps prev2 holds row i-1, prev holds row i, and cur is a stale row to overwrite.
    std::swap(prev2, prev);
    std::swap(prev, cur);
  }
  return prev[m];
}

void closest_key(lua_State* L, int table, std::string_view key, std::string& best, size_t& best_distance) {
  if (table == 0 || lua_type(L, table) != LUA_TTABLE) return;
  // The pushes below would shift what a relative index refers to.
  table = lua_absindex(L, table);
  // Near enough to be a slip: two edits, or a third of a long name.
  const size_t limit = std::max<size_t>(2, key.size() / 3);
  lua_pushnil(L);
  while (lua_next(L, table)) {
    lua_pop(L, 1);
    // Number keys must be skipped before lua_tolstring, which would convert the key in place and
    // confuse lua_next.
    if (lua_type(L, -1) != LUA_TSTRING) continue;
    size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    const std::string_view name(s, len);
    if (name.starts_with("__")) continue;
    const size_t d = name_distance(key, name);
    // Ties go to the name that sorts first, because lua_next visits keys in no fixed order.
    if (d <= limit && (best.empty() || d < best_distance || (d == best_distance && name < best))) {
      best.assign(name);
      best_distance = d;
    }
  }
}

void raise_no_member(lua_State* L, const char* owner, const char* what, int key_index, const std::string& suggestion) {
  const char* key = lua_type(L, key_index) == LUA_TSTRING || lua_type(L, key_index) == LUA_TNUMBER
                        ? lua_tostring(L, key_index)
                        : luaL_typename(L, key_index);
  if (suggestion.empty()) luaL_error(L, "%s has no %s '%s'", owner, what, key);
  luaL_error(L, "%s has no %s '%s'; did you mean '%s'?", owner, what, key, suggestion.c_str());
  std::abort();  // luaL_error does not return
}

}  // namespace kel::bridge
