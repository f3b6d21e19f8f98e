/*
 * Feeds the scripts of a source tree to Lua's compiler and throws at the first one it rejects,
 * without running anything. One Lua state serves the whole pass, and the smart pointer closes it
 * on the throwing paths as well.
 */
#include "pack/script_check.h"

#include <fstream>
#include <iterator>
#include <lua.hpp>
#include <memory>

namespace kel::pack {

namespace {

struct StateCloser {
  void operator()(lua_State* L) const { lua_close(L); }
};

// Assets the pack makes itself have an empty source_path, so there is no file to open.
bool is_script(const SourceAsset& asset) { return asset.name.ends_with(".lua.txt") && !asset.source_path.empty(); }

}  // namespace

int check_script_syntax(const SourceTree& tree) {
  std::unique_ptr<lua_State, StateCloser> L(luaL_newstate());
  if (!L) throw PackError("cannot check the scripts: no memory for a Lua state");
  int checked = 0;
  for (const auto& [name, bundle] : tree.bundles) {
    for (const SourceAsset& asset : bundle.assets) {
      if (!is_script(asset)) continue;
      std::ifstream in(asset.source_path, std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (!in.good() && !in.eof()) throw PackError("cannot read '" + asset.source_path + "'");
      if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);  // the host skips a byte-order mark too
      // "@FILE" makes Lua's message start with the file's own path.
      const std::string chunk = "@" + asset.source_path;
      if (luaL_loadbufferx(L.get(), text.data(), text.size(), chunk.c_str(), "t") != LUA_OK) {
        const char* message = lua_tostring(L.get(), -1);
        // The message belongs to the Lua state, so it is copied into the exception before
        // unwinding closes that state.
        throw PackError(std::string(message ? message : "the script does not compile") +
                        " (the pack compiles every script; fix it and pack again)");
      }
      // A successful load leaves the compiled function on the stack; without the pop they would
      // pile up, one per script.
      lua_pop(L.get(), 1);
      ++checked;
    }
  }
  return checked;
}

}  // namespace kel::pack
