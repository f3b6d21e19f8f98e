// Reloading scripts into a running game without losing its state. The new code runs as a fresh
// chunk; every table it made that stands where an old table stood (a module's table in
// package.loaded, a global table, a panel's environment) is patched into the old one: new and
// changed functions go in, data already there stays, nested tables are patched the same way.
// The new functions' upvalues that point at the new tables are pointed at the old ones, so the
// host's references (a held module table, a panel's functions) and the scripts' own stay valid
// and see one table.
#pragma once

#include <string>
#include <string_view>

#include "script/bridge/bridge.h"
#include "script/lua_env.h"

namespace kel::script {

// Patches `fresh` into `old` as above. Throws bridge::ScriptError on failure.
void HotPatch(const K4Engine::LuaEnv& env, const bridge::LuaTable& old, const bridge::LuaTable& fresh);

// Runs `text` (the module `module`, "a/b/c" or "a.b.c") as the chunk `chunk_name` and patches what
// it returns into each package.loaded entry of that module, and every global table it replaced into
// the old global. False when the module is not loaded (nothing to patch: it loads when required).
// A syntax or runtime error throws bridge::ScriptError and leaves the old code and globals in place.
bool ReloadModule(const K4Engine::LuaEnv& env, const std::string& module, std::string_view text,
                  const std::string& chunk_name);

}  // namespace kel::script
