// The Lua script host: owns the one interpreter (`Env`), installs the host's module loader
// (`GetBytes`) into it, and offers what the host and the scripts need beside it: modules through
// the scripts' own `require_ex`, running a module's text with an environment, new tables.
//
// Failures to produce or run a module throw bridge::ScriptError to host callers; called from a
// script, they become script errors.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "script/bridge/bridge.h"
#include "script/lua_env.h"
#include "util/singleton.h"

namespace K4Engine {

class LuaManager : public MonoSingleton<LuaManager> {
 public:
  static constexpr const char* kTypeName = "K4Engine.LuaManager";

  // The scripts' `require_ex(moduleName)`, held as a host callable of its interpreter.
  class Reload {
   public:
    Reload() = default;
    explicit Reload(kel::bridge::LuaFunction fn) : fn_(std::move(fn)) {}
    void operator()(const std::string& moduleName) const { fn_.Call(moduleName); }
    // Held and callable in the interpreter `env`.
    bool BelongsTo(const LuaEnv& env) const { return fn_.live() && fn_.life() == &env.life(); }
    bool empty() const { return fn_.empty(); }

   private:
    kel::bridge::LuaFunction fn_;
  };

  // Module texts of the packaged assets: the asset loaders plug their synchronous text-asset load
  // in here (the text of a done load, or nothing). Until then the bundle mode finds no module.
  using AssetTextReader = std::function<std::optional<std::string>(const std::string& assetPath)>;
  static void SetAssetTextReader(AssetTextReader reader);

  // The interpreter, or nullptr.
  static const std::shared_ptr<LuaEnv>& Env() { return s_Env; }
  // Its global table (empty without an interpreter).
  static kel::bridge::LuaTable Global();
  // An asset-bundle loader the scripts may hand over for UnloadEntrance; the host never sets it.
  static const kel::bridge::LuaRef& luaABLoader() { return s_luaABLoader; }
  static void set_luaABLoader(kel::bridge::LuaRef loader) { s_luaABLoader = std::move(loader); }

  // Making the manager makes no interpreter: the boot calls Init.
  void Awake() override {}

  // A new interpreter with the host's module loader. One still held is disposed (closed once a
  // script running in it has returned): its tables are never called again.
  void Init() override;
  // Disposes the interpreter and empties Env.
  void UnInit();
  kel::bridge::LuaTable NewTable() const;
  // Resolves and reads the module `file` and runs it as the chunk `chuckName`, in `table` when
  // given (else the global environment).
  void DoString(const std::string& file, const std::string& chuckName, const kel::bridge::LuaTable* table);
  // Loads a module through the scripts' require_ex, fetched after running "global/reload" once.
  void require_ex(const std::string& moduleName);
  // A module's text, or nothing; `file` becomes the resolved name (see ResolveModule).
  static std::optional<std::string> LoadFile(std::string& file);
  // The installed module loader: LoadFile, except that names containing "LuaDebuggee" are left
  // to the interpreter's other searchers.
  static std::optional<std::string> GetBytes(std::string& file);
  // Force-disposes the loader in luaABLoader, if any, and empties it.
  void UnloadEntrance();
  // Copies `count` bytes from byte offset `srcOffset` of `src` to byte offset `dstOffset` of
  // `dst`. Throws std::out_of_range when a range leaves an array.
  static void BlockCopy(const std::vector<int32_t>& src, int32_t srcOffset, std::vector<int32_t>& dst,
                        int32_t dstOffset, int32_t count);
  // A hook for watching protocol messages; does nothing.
  void WatchProtocal(bool isSend, int32_t mainId, int32_t subId, const kel::bridge::LuaRef& o);

  // Tests only: the allocator the next Init gives its interpreter (nullptr: the C heap).
  static void SetAllocatorForTests(kel::bridge::LuaAllocator* allocator) { s_allocator = allocator; }

 private:
  static inline std::shared_ptr<LuaEnv> s_Env;
  static inline kel::bridge::LuaRef s_luaABLoader;
  static inline kel::bridge::LuaAllocator* s_allocator = nullptr;
  Reload reload;
};

}  // namespace K4Engine
