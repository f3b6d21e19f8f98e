// One Lua interpreter with the host's libraries and bindings: the standard libraries as game
// scripts get them, the `host` table of bound types, custom module loaders, and chunks run with
// an environment of their own. Every entry into it is a protected call: script failures come
// back as bridge::ScriptError (message, chunk name, line and traceback), never as a crash.
//
// Disposing closes the interpreter at once, or, when a script is running in it (a script may
// dispose of its own interpreter), as soon as that call has returned. Handles of its values read
// as dead from the moment of the disposal.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "script/bridge/bridge.h"
#include "script/bridge/lua_allocator.h"

namespace K4Engine {

class LuaEnv {
 public:
  // Asked by `require` for a module not yet loaded: the module's text, or nothing so the next
  // searcher is asked. `file` may be rewritten; the rewritten name becomes the chunk's name.
  using CustomLoader = std::function<std::optional<std::string>(std::string& file)>;

  struct Options {
    kel::bridge::LuaAllocator* allocator = nullptr;  // nullptr: the C heap; must outlive the interpreter
    bool bind_host = true;                           // bind the host's types (through the host binder)
  };

  // Binds the host's types into a new interpreter. The host sets it once at start (PrepareHost),
  // so the interpreter needs no knowledge of the bindings above it.
  using HostBinder = void (*)(kel::bridge::Binder& binder);
  static void SetHostBinder(HostBinder binder);

  LuaEnv();
  // Throws bridge::ScriptError when the interpreter cannot be made (out of memory).
  explicit LuaEnv(Options options);
  ~LuaEnv();
  LuaEnv(const LuaEnv&) = delete;
  LuaEnv& operator=(const LuaEnv&) = delete;

  // Closes the interpreter (now, or when the running call returns).
  void Dispose();
  bool disposed() const { return !life_->open(); }
  // The state, or nullptr once closed.
  lua_State* L() const { return life_->L; }
  kel::bridge::StateLife& life() const { return *life_; }

  kel::bridge::LuaTable Global() const;
  kel::bridge::LuaTable NewTable() const;
  // Adds a module loader after the preload searcher and the loaders added before it.
  void AddLoader(CustomLoader loader);
  // Runs `text` as the chunk `chunkName`, in `env` when given (else the global environment).
  // Throws ScriptError on a syntax or runtime error, or for precompiled bytecode.
  void DoString(std::string_view text, const std::string& chunkName, const kel::bridge::LuaTable* env = nullptr) const;
  // Error texts name `source` (the file a person edits) for places in the chunk `chunkName`.
  void SetChunkSource(const std::string& chunkName, std::string source) const;
  // Binds more host types (tests, tools).
  void Bind(const std::function<void(kel::bridge::Binder&)>& bind) const;
  // A full garbage collection.
  void FullGc() const;

 private:
  std::shared_ptr<kel::bridge::StateLife> life_;
};

}  // namespace K4Engine
