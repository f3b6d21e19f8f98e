// What every host-side handle of one interpreter shares: the state while it is open, whether it
// has been retired (replaced or disposed), and how many host calls are running in it. Closing
// waits until no call is running, so a script may dispose of its own interpreter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <lua.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kel::bridge {

class LuaAllocator;

struct StateLife {
  lua_State* L = nullptr;  // null once closed
  bool retired = false;    // no new calls; closed when `depth` reaches 0
  bool closing = false;    // inside lua_close: references are not released one by one
  int depth = 0;           // host calls into this state now running
  int object_cache = LUA_NOREF;
  LuaAllocator* allocator = nullptr;  // told before the state closes; nullptr: the C heap
  // The budgets (script_budget.h): checks of the count hook left to the running host call, and
  // bytes the default allocator has handed out.
  int64_t budget_checks_left = 0;
  size_t memory_in_use = 0;
  std::string warning;  // pieces of a Lua warning still being written
  // Operation names (string literals) whose Lua strings are anchored in the registry, so
  // looking them up never allocates.
  std::vector<const char*> interned_names;
  // Chunk name -> the file a person edits for it ("TitlePanel" -> "LuaScripts/panels/TitlePanel.lua"):
  // error texts name that file (chunk_sources.h).
  std::unordered_map<std::string, std::string> chunk_sources;
  // Keeps this record alive while the state is open, whoever else lets go of it.
  std::shared_ptr<StateLife> self;

  // Usable for new calls.
  bool open() const { return L != nullptr && !retired; }
  // Closes the state when it is retired and no call is running. May free this record: touch
  // nothing of it afterwards.
  void close_if_idle();
  // Retires the state and closes it now, or when the running calls have returned.
  void retire();
};

// The life of the state `L` belongs to (any of its threads).
inline StateLife& life_of(lua_State* L) { return **static_cast<StateLife**>(lua_getextraspace(L)); }

}  // namespace kel::bridge
