// The script host for scripts: host.K4Engine.LuaManager and its interpreter, and the language's
// arrays and lists (host.System.Int32Array, ...), indexed from 0 like the host's own.
#include <stdexcept>
#include <string>

#include "script/bridge/bridge.h"
#include "script/lua_manager.h"

namespace kel::bindings {

using namespace K4Engine;

namespace {

using bridge::Binder;

void check_index(size_t size, int64_t index) {
  if (index < 0 || static_cast<size_t>(index) >= size)
    throw std::out_of_range("index " + std::to_string(index) + " is outside 0.." + std::to_string(size) +
                            " (exclusive)");
}

// host.System.NAME(n) gives n default elements; host.System.NAME({...}) copies a Lua table.
template <class E>
std::vector<E> initial_items(const bridge::VarArgs& args) {
  lua_State* L = args.L;
  if (args.count() == 0 || lua_isnil(L, args.first)) return {};
  if (lua_type(L, args.first) == LUA_TNUMBER) {
    const auto n = bridge::read_integer<int32_t>(L, args.first);
    if (n < 0) throw std::invalid_argument("a negative length");
    return std::vector<E>(static_cast<size_t>(n));
  }
  return bridge::read_vector<E>(L, args.first);
}

template <class E>
void bind_array(Binder& b, const std::string& element) {
  using A = bridge::HostArray<E>;
  b.Class<A>("System." + element + "Array")
      .constructor([](bridge::VarArgs args) { return std::make_shared<A>(A{initial_items<E>(args)}); })
      .property("Length", [](const A& a) { return static_cast<int32_t>(a.items.size()); })
      .indexer(
          [](const A& a, int64_t i) -> E {
            check_index(a.items.size(), i);
            return a.items[static_cast<size_t>(i)];
          },
          [](A& a, int64_t i, E v) {
            check_index(a.items.size(), i);
            a.items[static_cast<size_t>(i)] = std::move(v);
          })
      .meta("__len", [](const A& a) { return static_cast<int32_t>(a.items.size()); });
}

template <class E>
void bind_list(Binder& b, const std::string& element) {
  using List = bridge::HostList<E>;
  b.Class<List>("System." + element + "List")
      .constructor([](bridge::VarArgs args) { return std::make_shared<List>(List{initial_items<E>(args)}); })
      .property("Count", [](const List& l) { return static_cast<int32_t>(l.items.size()); })
      .indexer(
          [](const List& l, int64_t i) -> E {
            check_index(l.items.size(), i);
            return l.items[static_cast<size_t>(i)];
          },
          [](List& l, int64_t i, E v) {
            check_index(l.items.size(), i);
            l.items[static_cast<size_t>(i)] = std::move(v);
          })
      .method("Add", [](List& l, E v) { l.items.push_back(std::move(v)); })
      .method("Insert",
              [](List& l, int64_t i, E v) {
                if (i != static_cast<int64_t>(l.items.size())) check_index(l.items.size(), i);
                l.items.insert(l.items.begin() + i, std::move(v));
              })
      .method("RemoveAt",
              [](List& l, int64_t i) {
                check_index(l.items.size(), i);
                l.items.erase(l.items.begin() + i);
              })
      .method("Contains",
              [](const List& l, const E& v) { return std::find(l.items.begin(), l.items.end(), v) != l.items.end(); })
      .method("Clear", [](List& l) { l.items.clear(); })
      .meta("__len", [](const List& l) { return static_cast<int32_t>(l.items.size()); });
}

void bind_language(Binder& b) {
  bind_array<int32_t>(b, "Int32");
  bind_array<int64_t>(b, "Int64");
  bind_array<float>(b, "Single");
  bind_array<double>(b, "Double");
  bind_array<bool>(b, "Boolean");
  bind_array<std::string>(b, "String");
  bind_list<int32_t>(b, "Int32");
  bind_list<std::string>(b, "String");
}

void bind_script_host(Binder& b) {
  b.Class<LuaEnv>("K4Engine.LuaEnv")
      .property("Global", [](const LuaEnv& env) { return env.Global(); })
      .method("NewTable", [](const LuaEnv& env) { return env.NewTable(); })
      .method(
          "DoString",
          [](const LuaEnv& env, std::string_view text, std::optional<std::string> chunkName, bridge::LuaTable table) {
            env.DoString(text, chunkName.value_or("chunk"), table.empty() ? nullptr : &table);
          })
      .method("FullGc", [](const LuaEnv& env) { env.FullGc(); });

  b.Class<LuaManager, engine::Behaviour>("K4Engine.LuaManager")
      .static_property("Instance", [] { return LuaManager::Instance(); })
      .static_property("Env", [] { return LuaManager::Env(); })
      .static_property("Global", [] { return LuaManager::Global(); })
      .static_property(
          "luaABLoader", [] { return LuaManager::luaABLoader(); },
          [](bridge::LuaRef loader) { LuaManager::set_luaABLoader(std::move(loader)); })
      .function<&LuaManager::BlockCopy>("BlockCopy")
      .method<&LuaManager::require_ex>("require_ex")
      .method<&LuaManager::Init>("Init")
      .method<&LuaManager::UnInit>("UnInit")
      .method<&LuaManager::NewTable>("NewTable")
      .method("DoString", [](LuaManager& m, const std::string& file, const std::string& chuckName,
                             bridge::LuaTable table) { m.DoString(file, chuckName, table.empty() ? nullptr : &table); })
      .method<&LuaManager::UnloadEntrance>("UnloadEntrance")
      // `file` is a ref parameter: the resolved name comes back as the second result.
      .method("LoadFile",
              [](LuaManager&, std::string file) {
                std::optional<std::string> text = LuaManager::LoadFile(file);
                return std::make_tuple(std::move(text), std::move(file));
              })
      .method<&LuaManager::WatchProtocal>("WatchProtocal");
}

}  // namespace

void BindScript(Binder& b) {
  bind_language(b);
  bind_script_host(b);
}

}  // namespace kel::bindings
