// The script bridge against the raw Lua C API, in the same run:
//   Lua -> host: a Lua loop calling a bound host method with two numbers, against the same loop
//                calling a bare lua_CFunction;
//   host -> Lua: the host calling a script table's Update() through its interface, against a
//                bare lua_pcall of the same function.
// The ratios printed at the end are the figures to quote.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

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

void BM_LuaToBareCFunction(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) f.run_loop("loop_bare");
}
void BM_LuaToBoundMethod(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) f.run_loop("loop_bound");
}
void BM_LuaToBoundMethodOfClassWithProperties(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) f.run_loop("loop_bound_props");
}

void BM_HostToBarePcall(benchmark::State& state) {
  Fixture f;
  lua_State* L = f.env.L();
  lua_getglobal(L, "AppMain");
  const int table = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_rawgeti(L, LUA_REGISTRYINDEX, table);
  lua_getfield(L, -1, "Update");
  const int fn = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_pop(L, 1);
  for (auto _ : state) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
    lua_rawgeti(L, LUA_REGISTRYINDEX, table);
    if (lua_pcall(L, 1, 0, 0) != LUA_OK) std::abort();
  }
}

void BM_HostToScriptUpdate(benchmark::State& state) {
  Fixture f;
  auto app = bridge::ScriptInterface<ILua_AppMain>::From(f.env.Global().Get<bridge::LuaTable>("AppMain"));
  for (auto _ : state) app->Update();
}

BENCHMARK(BM_LuaToBareCFunction);
BENCHMARK(BM_LuaToBoundMethod);
BENCHMARK(BM_LuaToBoundMethodOfClassWithProperties);
BENCHMARK(BM_HostToBarePcall);
BENCHMARK(BM_HostToScriptUpdate);

// Keeps each benchmark's time per call, to print the ratios against the floors.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      // Single runs, or the medians when repetitions are aggregated.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      const std::string name = run.run_name.function_name;
      double per_call = run.GetAdjustedRealTime();
      if (name.rfind("BM_LuaTo", 0) == 0) per_call /= kCallsPerLoop;
      ns_[name] = per_call;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    auto ratio = [&](const char* name, const char* floor) {
      if (!ns_.count(name) || !ns_.count(floor)) return;
      std::printf("%-44s %7.1f ns/call   floor %-22s %7.1f ns/call   ratio %.2f\n", name, ns_[name], floor, ns_[floor],
                  ns_[name] / ns_[floor]);
    };
    ratio("BM_LuaToBoundMethod", "BM_LuaToBareCFunction");
    ratio("BM_LuaToBoundMethodOfClassWithProperties", "BM_LuaToBareCFunction");
    ratio("BM_HostToScriptUpdate", "BM_HostToBarePcall");
  }

 private:
  std::map<std::string, double> ns_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
