// The standard libraries as game scripts get them, and text-only chunk loading. Scripts come
// from packages and downloads, so every way of loading code accepts script text only
// (precompiled bytecode can crash the interpreter) and nothing can start processes or load
// native libraries: io.popen, os.execute, os.exit, package.loadlib and the C module searchers
// are left out, and `require` finds modules only through preload and the host's loaders.
#pragma once

#include <lua.hpp>
#include <string>
#include <string_view>

namespace kel::script {

// Loads `text` as a chunk named `chunk_name` (shown as is in errors), pushing the function and
// returning LUA_OK, or pushing the error message and returning the error status. Precompiled
// bytecode is refused with a message saying so; a leading UTF-8 byte-order mark is skipped.
int LoadTextChunk(lua_State* L, std::string_view text, const std::string& chunk_name);

// Opens the libraries described above.
void OpenScriptLibraries(lua_State* L);

// Inserts `searcher` (the C closure on top of the stack, popped) into package.searchers right
// after the preload searcher and the searchers inserted before it.
void InsertModuleSearcher(lua_State* L);

}  // namespace kel::script
