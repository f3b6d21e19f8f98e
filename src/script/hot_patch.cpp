/*
 * Merges freshly run Lua code into tables that are already live, keeping the old tables' identity.
 * Both entry points do their work inside bridge::Protected: they fetch one of two Lua helpers
 * through push_helper, push its arguments above it and call it. The helpers are compiled at the
 * first use in an interpreter and then kept in its registry, so later reloads skip that step.
 */
#include "script/hot_patch.h"

#include <algorithm>

#include "script/lua_libraries.h"

namespace kel::script {

namespace {

// The patching itself, in Lua: it walks tables and upvalues, which the C API would only make
// longer. Given the debug library's upvalue functions (scripts may remove `debug`); returns
// patch_tables(old, new) and reload_module(fn, keys).
constexpr const char* kHotPatchLua = R"lua(
local getupvalue, setupvalue = ...
local next, type, rawget, rawset, getmetatable, setmetatable = next, type, rawget, rawset, getmetatable, setmetatable

local function patch(old, new, map)
  if old == new or map[new] then return end
  map[new] = old
  for k, v in next, new do
    local o = rawget(old, k)
    if type(v) == 'table' and type(o) == 'table' then
      patch(o, v, map)
    elseif type(v) == 'function' or o == nil then
      rawset(old, k, v)
    end
  end
  if getmetatable(old) == nil and getmetatable(new) ~= nil then setmetatable(old, getmetatable(new)) end
end

-- Points upvalues holding a new table at the old one it was patched into. An upvalue is shared
-- by the closures of one chunk, so setting it once serves them all.
local function rebind(map)
  local done = {}
  local function fix(f)
    if done[f] then return end
    done[f] = true
    local i = 1
    while true do
      local name, v = getupvalue(f, i)
      if name == nil then break end
      if map[v] ~= nil then
        setupvalue(f, i, map[v])
      elseif type(v) == 'function' then
        fix(v)
      end
      i = i + 1
    end
  end
  local olds = {}
  for _, old in next, map do olds[#olds + 1] = old end
  for _, old in next, olds do
    for _, v in next, old do
      if type(v) == 'function' then fix(v) end
    end
  end
end

local function patch_tables(old, new)
  local map = {}
  patch(old, new, map)
  rebind(map)
end

local function reload_module(fn, keys)
  local globals = _G
  local before = {}
  for k, v in next, globals do
    if type(v) == 'table' then before[k] = v end
  end
  local ok, result = xpcall(fn, debug and debug.traceback or tostring, keys[1])
  if not ok then
    for k, v in next, before do rawset(globals, k, v) end
    error(result, 0)
  end
  local map = {}
  for k, old in next, before do
    local now = rawget(globals, k)
    if type(now) == 'table' and now ~= old then
      patch(old, now, map)
      rawset(globals, k, old)
    end
  end
  for _, key in next, keys do
    local old = package.loaded[key]
    if type(old) == 'table' and type(result) == 'table' then
      patch(old, result, map)
    elseif result ~= nil then
      package.loaded[key] = result
    end
  end
  rebind(map)
end

return patch_tables, reload_module
)lua";

// Only the address serves as the key; the value 0 is never read.
const char kHelpersKey = 0;  // registry: {patch_tables, reload_module} of this interpreter

// Pushes the helper `index` (1 patch_tables, 2 reload_module).
void push_helper(lua_State* L, int index) {
  // On a hit the cached table stays on the stack for the lookup at the end. On a miss the pushed
  // nil is popped and the table is built in its place.
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kHelpersKey) != LUA_TTABLE) {
    lua_pop(L, 1);
    if (luaL_loadbufferx(L, kHotPatchLua, std::char_traits<char>::length(kHotPatchLua), "=hot patch", "t") != LUA_OK)
      lua_error(L);
    // The debug library is taken from the registry's table of loaded modules, so a script that has
    // set the global `debug` to nil doesn't stop a reload.
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    lua_getfield(L, -1, LUA_DBLIBNAME);
    if (!lua_istable(L, -1)) luaL_error(L, "hot reload needs the debug library");
    lua_getfield(L, -1, "getupvalue");
    lua_getfield(L, -2, "setupvalue");
    // The stack is chunk, loaded, debug, getupvalue, setupvalue. The first remove drops debug, the
    // second drops loaded, which leaves the chunk directly below its two arguments.
    lua_remove(L, -3);
    lua_remove(L, -3);
    lua_call(L, 2, 2);
    lua_createtable(L, 2, 0);
    // Moves the new table below both functions. The top one, reload_module, is then stored at 2
    // and patch_tables at 1.
    lua_insert(L, -3);
    lua_rawseti(L, -3, 2);
    lua_rawseti(L, -2, 1);
    // lua_rawsetp pops what it stores, so a copy is pushed to keep the table for the fetch below.
    lua_pushvalue(L, -1);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kHelpersKey);
  }
  lua_rawgeti(L, -1, index);
  lua_remove(L, -2);
}

std::string normalised(std::string name) {
  // "a.b.c" and "a/b/c" both become "a/b/c", so either spelling matches the other.
  std::replace(name.begin(), name.end(), '.', '/');
  return name;
}

}  // namespace

void HotPatch(const K4Engine::LuaEnv& env, const bridge::LuaTable& old, const bridge::LuaTable& fresh) {
  bridge::Protected(env.life(), [&](lua_State* L) {
    push_helper(L, 1);
    old.push(L);
    fresh.push(L);
    lua_call(L, 2, 0);
  });
}

bool ReloadModule(const K4Engine::LuaEnv& env, const std::string& module, std::string_view text,
                  const std::string& chunk_name) {
  const std::string wanted = normalised(module);
  bool loaded = false;
  bridge::Protected(env.life(), [&](lua_State* L) {
    push_helper(L, 2);
    // Compiling runs nothing, so a syntax error is raised before any global can change. This
    // happens even when the module turns out not to be loaded.
    if (LoadTextChunk(L, text, "@" + chunk_name) != LUA_OK) lua_error(L);
    lua_newtable(L);  // the package.loaded keys naming this module ("a.b.c", "a/b/c")
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    lua_Integer n = 0;
    lua_pushnil(L);
    while (lua_next(L, -2)) {
      lua_pop(L, 1);
      // The type test must come first: lua_tostring turns a number key into a string in place,
      // which would break the lua_next traversal.
      if (lua_type(L, -1) == LUA_TSTRING && normalised(lua_tostring(L, -1)) == wanted) {
        lua_pushvalue(L, -1);
        // Index -4 is the key list, below the key copy, the original key and the loaded table.
        lua_rawseti(L, -4, ++n);
      }
    }
    lua_pop(L, 1);
    if (n == 0) return;  // not loaded: left for its first require
    loaded = true;
    lua_call(L, 2, 0);
  });
  return loaded;
}

}  // namespace kel::script
