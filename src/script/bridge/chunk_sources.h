// Error texts for people: Lua names a place in a script by its chunk name ("TitlePanel:11:",
// "luascript/b_lua/panels_TitlePanel.lua.txt:8:"); the host rewrites each such place to the source
// file the chunk came from ("LuaScripts/panels/TitlePanel.lua:11:") when the loader recorded one.
// The chunks keep their names (debug.getinfo still reports them).
#pragma once

#include <string>
#include <string_view>

#include "script/bridge/state_life.h"

namespace kel::bridge {

// Records that the chunk `chunk_name` (without Lua's "@") comes from `source`.
void set_chunk_source(StateLife& life, std::string chunk_name, std::string source);

// `text` with every "CHUNK:LINE" whose chunk has a recorded source written as "SOURCE:LINE".
std::string with_source_paths(const StateLife& life, std::string_view text);

// The error value at the top of `L`'s stack as text, places rewritten (with_source_paths).
std::string failure_text(const StateLife& life, lua_State* L);

}  // namespace kel::bridge
