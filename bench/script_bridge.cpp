// The script bridge against the raw Lua C API, in the same run:
//   Lua -> host: a Lua loop calling a bound host method with two numbers, against the same loop
//                calling a bare lua_CFunction;
//   host -> Lua: the host calling a script table's Update() through its interface, against a
//                bare lua_pcall of the same function.
// Each is a pair: path and floor in alternating batches; the ratio is the figure to quote.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "paired.h"
#include "script/bridge/bridge.h"
#include "script/bridge/script_table.h"
#include "script/contract/ilua_app_main.h"
#include "script/lua_env.h"

namespace {

using K4Engine::LuaEnv;
namespace bridge = kel::bridge;

constexpr int kCallsPerLoop = 1000;

struct Calculator {
  double Add(double a, double b) { return a + b; }
};
// The same method on a class that also has a property: its instances look members up through
// a C __index function instead of a plain table.
struct CalculatorWithState {
  double Add(double a, double b) { return a + b; }
  double last = 0;
};

int bare_add(lua_State* L) {
  lua_pushnumber(L, luaL_checknumber(L, 1) + luaL_checknumber(L, 2));
  return 1;
}

struct Fixture {
  LuaEnv env{LuaEnv::Options{nullptr, false}};
  Fixture() {
    env.Bind([](bridge::Binder& b) {
      b.Class<Calculator>("bench.Calculator").method<&Calculator::Add>("Add");
      b.Class<CalculatorWithState>("bench.CalculatorWithState")
          .method<&CalculatorWithState::Add>("Add")
          .field<&CalculatorWithState::last>("last");
    });
    lua_State* L = env.L();
    lua_pushcfunction(L, bare_add);
    lua_setglobal(L, "bare_add");
    bridge::Protected(env.life(), [](lua_State* S) {
      bridge::push_shared(S, std::make_shared<Calculator>());
      lua_setglobal(S, "calc");
      bridge::push_shared(S, std::make_shared<CalculatorWithState>());
      lua_setglobal(S, "calc_state");
    });
    env.DoString(R"lua(
      local N = ...
      function loop_bare() local f, s = bare_add, 0 for i = 1, 1000 do s = f(i, 2) end return s end
      function loop_bound() local o, s = calc, 0 for i = 1, 1000 do s = o:Add(i, 2) end return s end
      function loop_bound_props() local o, s = calc_state, 0 for i = 1, 1000 do s = o:Add(i, 2) end return s end
      AppMain = { n = 0 }
      function AppMain:Update() self.n = self.n + 1 end
    )lua",
                 "bench");
  }
  // Calls the global function `name` once (it loops kCallsPerLoop times).
  void run_loop(const char* name) {
    lua_State* L = env.L();
    lua_getglobal(L, name);
    if (lua_pcall(L, 0, 1, 0) != LUA_OK) std::abort();
    lua_pop(L, 1);
  }
};

using kel::bench::Sides;

// Each side calls the global loop function `name` n times (each call loops kCallsPerLoop times).
kel::bench::Side loop_side(std::shared_ptr<Fixture> f, const char* name) {
  return [f, name](int64_t n) {
    for (int64_t i = 0; i < n; ++i) f->run_loop(name);
  };
}

KEL_PAIR({.name = "bridge.lua_to_bound_method",
          .what = "Lua loop calling a bound host method `o:Add(i, 2)`",
          .floor = "the same loop calling a bare `lua_CFunction`",
          .items = kCallsPerLoop,
          .item = "call",
          .make = [] {
            auto f = std::make_shared<Fixture>();
            return Sides{.floor = loop_side(f, "loop_bare"), .path = loop_side(f, "loop_bound")};
          }});

KEL_PAIR({.name = "bridge.lua_to_bound_method_with_properties",
          .what = "The same method on a class that also has properties (members looked up through a C `__index`)",
          .floor = "the same loop calling a bare `lua_CFunction`",
          .items = kCallsPerLoop,
          .item = "call",
          .make = [] {
            auto f = std::make_shared<Fixture>();
            return Sides{.floor = loop_side(f, "loop_bare"), .path = loop_side(f, "loop_bound_props")};
          }});

KEL_PAIR({.name = "bridge.host_to_script_update",
          .what = "Host calling a script table's `Update()` through `ILua_AppMain`",
          .floor = "bare `lua_pcall` of the same function",
          .item = "call",
          .make = [] {
            auto f = std::make_shared<Fixture>();
            lua_State* L = f->env.L();
            lua_getglobal(L, "AppMain");
            const int table = luaL_ref(L, LUA_REGISTRYINDEX);
            lua_rawgeti(L, LUA_REGISTRYINDEX, table);
            lua_getfield(L, -1, "Update");
            const int fn = luaL_ref(L, LUA_REGISTRYINDEX);
            lua_pop(L, 1);
            auto app = std::shared_ptr<ILua_AppMain>(
                bridge::ScriptInterface<ILua_AppMain>::From(f->env.Global().Get<bridge::LuaTable>("AppMain")));
            return Sides{.floor =
                             [f, L, table, fn](int64_t n) {
                               for (int64_t i = 0; i < n; ++i) {
                                 lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
                                 lua_rawgeti(L, LUA_REGISTRYINDEX, table);
                                 if (lua_pcall(L, 1, 0, 0) != LUA_OK) std::abort();
                               }
                             },
                         .path =
                             [f, app](int64_t n) {
                               for (int64_t i = 0; i < n; ++i) app->Update();
                             }};
          }});

}  // namespace

KEL_BENCH_MAIN()
