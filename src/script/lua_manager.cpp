/*
 * Holds the current interpreter and supplies it with module text. Init installs a loader that goes
 * through GetBytes to LoadFile, which resolves a name to an asset or a file and reads it; DoString
 * calls LoadFile directly and runs the result. Init has to run before NewTable, DoString or
 * require_ex, which otherwise throw. The interpreter is static, while the cached reload function
 * belongs to the manager and is checked against the current interpreter at each use.
 */
#include "script/lua_manager.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "script/bridge/chunk_sources.h"
#include "script/bridge/protected_call.h"
#include "script/bridge/script_table.h"
#include "script/module_resolution.h"
#include "shell/config/game_config.h"
#include "shell/config/path_config.h"

namespace bridge = kel::bridge;

namespace K4Engine {

namespace {

// A function-local static is constructed at first use, so a reader can be set without depending on
// the initialization order of other files.
LuaManager::AssetTextReader& asset_text_reader() {
  static LuaManager::AssetTextReader reader;
  return reader;
}

// An empty file yields an empty string, which callers treat as found; a file that can't be opened
// yields nothing.
std::optional<std::string> read_text_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

// Returns a copy of the shared pointer, so the LuaEnv object outlives the caller's work even if a
// script replaces or clears s_Env meanwhile.
std::shared_ptr<LuaEnv> require_env(const char* operation) {
  const auto& env = LuaManager::Env();
  if (!env) throw bridge::ScriptError(std::string(operation) + ": no interpreter (LuaManager.Init has not run)");
  return env;
}

}  // namespace

void LuaManager::SetAssetTextReader(AssetTextReader reader) { asset_text_reader() = std::move(reader); }

bridge::LuaTable LuaManager::Global() { return s_Env ? s_Env->Global() : bridge::LuaTable(); }

void LuaManager::Init() {
  LuaEnv::Options options;
  options.allocator = s_allocator;
  auto env = std::make_shared<LuaEnv>(options);
  // The environment owns its loaders, so the loader may hold it by reference.
  env->AddLoader([&life = env->life()](std::string& file) {
    const std::string module = file;  // GetBytes rewrites `file` into the chunk's name
    std::optional<std::string> text = LuaManager::GetBytes(file);
    // Recorded under the rewritten name, which is also the chunk's name, so that error texts can
    // be mapped back to the source path.
    if (text) bridge::set_chunk_source(life, file, kel::script::ModuleSourcePath(module));
    return text;
  });
  // The old interpreter is disposed only once the new one is complete. If construction or
  // AddLoader throws, s_Env still holds the previous one.
  if (s_Env) s_Env->Dispose();
  s_Env = std::move(env);
}

void LuaManager::UnInit() {
  if (!s_Env) return;
  s_Env->Dispose();
  s_Env.reset();
}

bridge::LuaTable LuaManager::NewTable() const { return require_env("NewTable")->NewTable(); }

void LuaManager::DoString(const std::string& file, const std::string& chuckName, const bridge::LuaTable* table) {
  auto env = require_env("DoString");
  std::string resolved = file;
  // LoadFile rewrites its argument, so it gets a copy and the error below can give both the
  // requested and the resolved name.
  std::optional<std::string> text = LoadFile(resolved);
  if (!text) {
    bridge::count_uncaught_script_error();  // a script named a module the game does not have
    throw bridge::ScriptError("cannot find the module '" + file + "' (looked for '" + resolved + "')");
  }
  // Registered before the run so that errors raised while the chunk executes already find it.
  env->SetChunkSource(chuckName, kel::script::ModuleSourcePath(file));
  env->DoString(*text, chuckName, table);
}

void LuaManager::require_ex(const std::string& moduleName) {
  auto env = require_env("require_ex");
  // After Init has replaced the interpreter this test fails, and the function is fetched again
  // from the new one.
  if (!reload.BelongsTo(*env)) {
    // Fetched once per interpreter: a held function of a replaced interpreter is never called.
    reload = Reload();
    DoString("global/reload", "chuck", nullptr);
    bridge::LuaRef fn = env->Global().Get<bridge::LuaRef>("require_ex");
    // `reload` is still empty when this throws, so the next call runs the module again instead of
    // calling something unusable.
    if (fn.type() != LUA_TFUNCTION)
      throw bridge::ScriptError("the module 'global/reload' defines no global function require_ex");
    reload = Reload(bridge::LuaFunction(std::move(fn)));
  }
  reload(moduleName);
}

std::optional<std::string> LuaManager::LoadFile(std::string& file) {
  // A missing configuration throws, whereas a module that isn't found returns nothing, so callers
  // can tell a broken setup from an unknown name.
  GameConfig* config = GameConfig::Get();
  if (!config) throw std::runtime_error("no game configuration (the resource 'GameConfig' is missing)");
  const kel::script::ModuleFolders folders{PathConfig::LuaFilePath_Editor(), PathConfig::ProjectAssetPkgRes()};
  const kel::script::ModuleLocation at = kel::script::ResolveModule(file, config->AssetLoadMode(), folders);
  switch (at.kind) {
    case kel::script::ModuleLocation::Kind::Asset: {
      const auto& reader = asset_text_reader();
      return reader ? reader(at.path) : std::nullopt;
    }
    case kel::script::ModuleLocation::Kind::File: return read_text_file(at.path);
    case kel::script::ModuleLocation::Kind::None: break;
  }
  return std::nullopt;
}

std::optional<std::string> LuaManager::GetBytes(std::string& file) {
  if (file.find("LuaDebuggee") != std::string::npos) return std::nullopt;
  return LoadFile(file);
}

void LuaManager::UnloadEntrance() {
  // The loader is moved out and the static emptied before the call, so a nested UnloadEntrance
  // finds nothing to dispose of again, and a throwing ForceDispose leaves no stale loader behind.
  bridge::LuaRef loader = std::move(s_luaABLoader);
  s_luaABLoader.reset();
  if (!loader.live()) return;
  bridge::ScriptTable(std::move(loader)).CallMethod("ForceDispose");
}

void LuaManager::BlockCopy(const std::vector<int32_t>& src, int32_t srcOffset, std::vector<int32_t>& dst,
                           int32_t dstOffset, int32_t count) {
  if (srcOffset < 0 || dstOffset < 0 || count < 0)
    throw std::out_of_range("BlockCopy: offsets and count must not be negative");
  // Offsets and count are in bytes, 4 per element. With three elements in src (12 bytes),
  // srcOffset 8 and count 4 copy the last element, while count 5 reaches 13 and throws.
  const auto src_bytes = static_cast<int64_t>(src.size()) * 4;
  const auto dst_bytes = static_cast<int64_t>(dst.size()) * 4;
  // Summed in 64 bits, because two large int32_t values could overflow and slip past the check.
  if (int64_t{srcOffset} + count > src_bytes || int64_t{dstOffset} + count > dst_bytes)
    throw std::out_of_range("BlockCopy: the range runs past the end of an array");
  // An empty vector's data() may be null, which must not reach memmove even for zero bytes.
  if (count == 0) return;
  // src and dst may be the same vector with overlapping ranges, which memcpy doesn't allow.
  std::memmove(reinterpret_cast<char*>(dst.data()) + dstOffset, reinterpret_cast<const char*>(src.data()) + srcOffset,
               static_cast<size_t>(count));
}

void LuaManager::WatchProtocal(bool, int32_t, int32_t, const bridge::LuaRef&) {}

}  // namespace K4Engine
