#include "script/lua_libraries.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "engine/base/logger.h"

namespace kel::script {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr const char* kBytecodeRefused = "precompiled bytecode is refused: scripts are loaded as text only";
// Registry key: how many host searchers sit after preload.
const char kHostSearcherCount = 0;

// One byte is enough, because Lua itself tells a binary chunk from text by the first byte.
bool is_bytecode(std::string_view text) { return !text.empty() && text[0] == LUA_SIGNATURE[0]; }

std::optional<std::string> read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// load(chunk [, chunkname [, mode [, env]]]) with the mode forced to text.
int text_only_load(lua_State* L) {
  if (lua_type(L, 1) == LUA_TSTRING) {
    size_t n = 0;
    const char* s = lua_tolstring(L, 1, &n);
    // Tested early to give a clear message. A chunk supplied by a reader function skips this test
    // and is stopped by the forced "t" mode below.
    if (is_bytecode({s, n})) {
      luaL_pushfail(L);
      lua_pushstring(L, kBytecodeRefused);
      return 2;
    }
  }
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  while (lua_gettop(L) < 4) lua_pushnil(L);
  // With the original function at index 1, the mode argument sits at 4: load(s, "x") becomes
  // [load, s, "x", nil], then "t" replaces the nil. The padding stops at 4 because a fifth value,
  // even nil, would count as a given environment.
  lua_pushstring(L, "t");
  lua_replace(L, 4);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

// Loads the file `path` as text (pushing the function, or nil and the error); returns 1 or 2.
int load_text_file(lua_State* L, const char* path) {
  auto text = read_file(path);
  if (!text) {
    luaL_pushfail(L);
    lua_pushfstring(L, "cannot open %s", path);
    return 2;
  }
  if (LoadTextChunk(L, *text, std::string("@") + path) != LUA_OK) {
    luaL_pushfail(L);
    // The error message is already on the stack, so the fail value is moved below it to give the
    // order nil, message.
    lua_insert(L, -2);
    return 2;
  }
  return 1;
}

// loadfile([filename [, mode [, env]]]): text only.
int text_only_loadfile(lua_State* L) {
  if (lua_isnoneornil(L, 1)) {  // standard input: the original with the mode forced
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    while (lua_gettop(L) < 3) lua_pushnil(L);
    lua_pushstring(L, "t");
    lua_replace(L, 3);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
  }
  const char* path = luaL_checkstring(L, 1);
  // Tests for an absent argument, not for nil: an explicit nil is a given environment and is set
  // as such.
  const bool has_env = !lua_isnone(L, 3);
  if (load_text_file(L, path) == 2) return 2;
  if (has_env) {
    lua_pushvalue(L, 3);
    if (!lua_setupvalue(L, -2, 1)) lua_pop(L, 1);
  }
  return 1;
}

// dofile(filename): text only.
int text_only_dofile(lua_State* L) {
  const char* path = luaL_checkstring(L, 1);
  lua_settop(L, 1);
  if (load_text_file(L, path) == 2) return lua_error(L);
  lua_call(L, 0, LUA_MULTRET);
  // Index 1 still holds the file name, which the settop above ensured is alone there. A chunk
  // returning three values leaves four on the stack, and 3 is returned.
  return lua_gettop(L) - 1;
}

// print: the values as Lua's print writes them (tostring, tab-separated), as one line of the
// log. Standard output belongs to the frontend: in a terminal it is the game's screen.
int print_to_log(lua_State* L) {
  const int n = lua_gettop(L);
  std::string line;
  for (int i = 1; i <= n; ++i) {
    size_t len = 0;
    const char* s = luaL_tolstring(L, i, &len);
    if (i > 1) line += '\t';
    line.append(s, len);
    lua_pop(L, 1);
  }
  engine::log().info(line);
  return 0;
}

void remove_field(lua_State* L, const char* table, const char* field) {
  if (lua_getglobal(L, table) == LUA_TTABLE) {
    lua_pushnil(L);
    lua_setfield(L, -2, field);
  }
  lua_pop(L, 1);
}

void wrap_global(lua_State* L, const char* name, lua_CFunction wrapper) {
  // The original is fetched before the global is overwritten and lives on as the wrapper's upvalue
  // 1.
  lua_getglobal(L, name);
  lua_pushcclosure(L, wrapper, 1);
  lua_setglobal(L, name);
}

}  // namespace

int LoadTextChunk(lua_State* L, std::string_view text, const std::string& chunk_name) {
  // The mark goes first so that the bytecode test sees the first byte of the actual chunk.
  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  if (is_bytecode(text)) {
    lua_pushfstring(L, "%s: %s", chunk_name.c_str() + (chunk_name.starts_with("@") ? 1 : 0), kBytecodeRefused);
    return LUA_ERRSYNTAX;
  }
  return luaL_loadbufferx(L, text.data(), text.size(), chunk_name.c_str(), "t");
}

void OpenScriptLibraries(lua_State* L) {
  luaL_openlibs(L);
  remove_field(L, "io", "popen");
  remove_field(L, "os", "execute");
  remove_field(L, "os", "exit");
  remove_field(L, "package", "loadlib");
  wrap_global(L, "load", text_only_load);
  wrap_global(L, "loadfile", text_only_loadfile);
  lua_pushcfunction(L, text_only_dofile);
  lua_setglobal(L, "dofile");
  lua_pushcfunction(L, print_to_log);
  lua_setglobal(L, "print");

  // package.searchers: preload, then only the host's searchers (InsertModuleSearcher). Nothing is
  // looked up on the system's Lua paths or in the player's current directory, whose files are
  // not the game's; the paths are emptied so package.searchpath finds nothing there either.
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "searchers");
  lua_rawgeti(L, -1, 1);  // preload
  lua_createtable(L, 4, 0);
  lua_insert(L, -2);
  lua_rawseti(L, -2, 1);
  lua_setfield(L, -3, "searchers");
  lua_pop(L, 1);
  lua_pushliteral(L, "");
  lua_setfield(L, -2, "path");
  lua_pushliteral(L, "");
  lua_setfield(L, -2, "cpath");
  lua_pop(L, 1);
  lua_pushinteger(L, 0);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &kHostSearcherCount);
}

void InsertModuleSearcher(lua_State* L) {
  lua_rawgetp(L, LUA_REGISTRYINDEX, &kHostSearcherCount);
  const lua_Integer before = lua_tointeger(L, -1);
  lua_pop(L, 1);
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "searchers");
  const lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, -1));
  const lua_Integer at = 2 + before;  // after preload and the host searchers added earlier
  // Shifts from the end down so that no entry is overwritten before it has moved. With [preload,
  // host1, path] and a count of 1, `at` is 3: path moves to 4 and the new searcher takes 3.
  for (lua_Integer i = n; i >= at; --i) {
    lua_rawgeti(L, -1, i);
    lua_rawseti(L, -2, i + 1);
  }
  lua_pushvalue(L, -3);
  lua_rawseti(L, -2, at);
  lua_pop(L, 3);
  lua_pushinteger(L, before + 1);
  lua_rawsetp(L, LUA_REGISTRYINDEX, &kHostSearcherCount);
}

}  // namespace kel::script
