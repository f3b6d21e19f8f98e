#include "script/lua_env.h"

#include <cstdlib>

#include "engine/base/logger.h"
#include "script/bridge/chunk_sources.h"
#include "script/bridge/interrupt_hook.h"
#include "script/bridge/script_budget.h"
#include "script/lua_libraries.h"

namespace bridge = kel::bridge;

namespace K4Engine {

namespace {

// Set once at start, before the first interpreter; read when each one is made (main thread).
LuaEnv::HostBinder g_host_binder = nullptr;

// The C heap, within the memory budget (script_budget.h): a growing request past it is refused,
// which the interpreter reports as "not enough memory" after a full collection. Closing is never
// refused: the finalizers need memory to release host objects.
void* heap_alloc(void* ud, void* ptr, size_t osize, size_t nsize) {
  auto* life = static_cast<bridge::StateLife*>(ud);
  const size_t old_size = ptr ? osize : 0;
  if (nsize == 0) {
    std::free(ptr);
    life->memory_in_use -= old_size;
    return nullptr;
  }
  if (nsize > old_size && !life->closing &&
      life->memory_in_use - old_size + nsize > bridge::script_budget().memory_bytes) {
    return nullptr;
  }
  void* out = std::realloc(ptr, nsize);
  if (out) life->memory_in_use = life->memory_in_use - old_size + nsize;
  return out;
}

int panic(lua_State* L) {
  // Only reachable through an unprotected call, which the host never makes.
  const char* msg = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "(not a string)";
  engine::log().error(std::string("Lua panic (unprotected error): ") + msg);
  return 0;
}

// Lua warnings (warn("...")) go to the engine log, pieces joined until the last one.
void warning(void* ud, const char* msg, int tocont) {
  auto* pending = &static_cast<bridge::StateLife*>(ud)->warning;
  // Only a message that is complete in one piece can be a control message, hence the test that
  // nothing is pending: a last piece starting with '@' is ordinary text.
  if (!tocont && pending->empty() && msg[0] == '@') return;  // control messages ("@on", "@off")
  *pending += msg;
  if (!tocont) {
    engine::log().warning("Lua warning: " + *pending);
    pending->clear();
  }
}

// The searcher of a custom loader. Upvalues: the name, the loader.
int custom_searcher(lua_State* L) {
  auto* box = static_cast<bridge::FunctorOf<LuaEnv::CustomLoader>*>(lua_touserdata(L, lua_upvalueindex(2)));
  return bridge::guarded(L, nullptr, [&] {
    const char* name = luaL_checkstring(L, 1);
    std::string file = name;
    std::optional<std::string> text = box->f(file);
    if (!text) {
      lua_pushfstring(L, "no host module '%s'", name);
      return 1;
    }
    if (kel::script::LoadTextChunk(L, *text, "@" + file) != LUA_OK)
      return luaL_error(L, "error loading module '%s' from '%s':\n\t%s", name, file.c_str(), lua_tostring(L, -1));
    lua_pushlstring(L, file.data(), file.size());
    return 2;
  });
}

}  // namespace

LuaEnv::LuaEnv() : LuaEnv(Options{}) {}

LuaEnv::LuaEnv(Options options) : life_(std::make_shared<bridge::StateLife>()) {
  lua_State* L = options.allocator ? lua_newstate(&bridge::LuaAllocator::Dispatch, options.allocator)
                                   : lua_newstate(&heap_alloc, life_.get());
  if (!L) throw bridge::ScriptError("cannot create a Lua interpreter: not enough memory");
  life_->L = L;
  life_->self = life_;
  life_->allocator = options.allocator;
  *static_cast<bridge::StateLife**>(lua_getextraspace(L)) = life_.get();
  lua_atpanic(L, &panic);
  lua_setwarnf(L, &warning, life_.get());
  bridge::install_interrupt_hook(L);
  try {
    bridge::Protected(*life_, [&](lua_State* S) {
      kel::script::OpenScriptLibraries(S);
      // Host objects pushed into scripts, one box per object while scripts hold it.
      lua_newtable(S);
      lua_createtable(S, 0, 1);
      lua_pushstring(S, "v");
      lua_setfield(S, -2, "__mode");
      lua_setmetatable(S, -2);
      life_->object_cache = luaL_ref(S, LUA_REGISTRYINDEX);
      if (options.bind_host && g_host_binder) {
        bridge::Binder binder(S);
        g_host_binder(binder);
        bridge::Binder::SealNamespaces(S);
      }
    });
  } catch (...) {
    life_->retire();
    throw;
  }
}

LuaEnv::~LuaEnv() { Dispose(); }

void LuaEnv::SetHostBinder(HostBinder binder) { g_host_binder = binder; }

// Also reached from the destructor after an explicit Dispose, so retire() has to accept a repeated
// call.
void LuaEnv::Dispose() { life_->retire(); }

bridge::LuaTable LuaEnv::Global() const {
  bridge::LuaTable out;
  bridge::Protected(*life_, [&](lua_State* L) {
    lua_pushglobaltable(L);
    out = bridge::LuaTable(bridge::LuaRef::FromStack(L, -1));
  });
  return out;
}

bridge::LuaTable LuaEnv::NewTable() const {
  bridge::LuaTable out;
  bridge::Protected(*life_, [&](lua_State* L) {
    lua_newtable(L);
    out = bridge::LuaTable(bridge::LuaRef::FromStack(L, -1));
  });
  return out;
}

void LuaEnv::AddLoader(CustomLoader loader) {
  bridge::Protected(*life_, [&](lua_State* L) {
    lua_pushstring(L, "module loader");
    bridge::new_functor(L, std::move(loader));
    lua_pushcclosure(L, &custom_searcher, 2);
    kel::script::InsertModuleSearcher(L);
  });
}

void LuaEnv::DoString(std::string_view text, const std::string& chunkName, const bridge::LuaTable* env) const {
  bridge::Protected(*life_, [&](lua_State* L) {
    if (kel::script::LoadTextChunk(L, text, "@" + chunkName) != LUA_OK) lua_error(L);
    if (env && !env->empty()) {
      env->push(L);
      if (!lua_setupvalue(L, -2, 1)) lua_pop(L, 1);
    }
    lua_call(L, 0, 0);
  });
}

void LuaEnv::SetChunkSource(const std::string& chunkName, std::string source) const {
  bridge::set_chunk_source(*life_, chunkName, std::move(source));
}

void LuaEnv::Bind(const std::function<void(bridge::Binder&)>& bind) const {
  bridge::Protected(*life_, [&](lua_State* L) {
    bridge::Binder binder(L);
    bind(binder);
    bridge::Binder::SealNamespaces(L);
  });
}

void LuaEnv::FullGc() const {
  bridge::Protected(*life_, [](lua_State* L) { lua_gc(L, LUA_GCCOLLECT); });
}

}  // namespace K4Engine
