// The scripts' budgets: instructions per entry from the host (a call, a chunk, a routine step),
// counted by the same hook that takes interrupts, and the interpreter's memory through its
// allocator. A script past either fails with a clear error and the interpreter goes on serving.
#include "script/bridge/script_budget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/interrupt.h"
#include "engine/base/logger.h"
#include "engine/object/runtime.h"
#include "script/bridge/bridge.h"
#include "script/bridge/interrupt_hook.h"
#include "script/bridge/script_table.h"
#include "script/lua_env.h"
#include "support/script_test_support.h"

namespace {

using K4Engine::LuaEnv;
using kel::test::LuaError;
using kel::test::RunLua;
namespace bridge = kel::bridge;

// About 3 instructions a turn of a numeric for loop: `work(1e6)` runs about 3 million.
constexpr const char* kWork =
    "function work(n) local s = 0; for i = 1, n do s = s + i end; return s end\n"
    "function spin() while true do end end\n"
    "function spin_in_a_coroutine() local co = coroutine.wrap(function() while true do end end); co() end\n"
    "function spin_past_pcall() while true do pcall(spin) end end\n";

class ScriptBudget : public ::testing::Test {
 protected:
  void SetUp() override { bridge::set_script_budget(10'000'000, 0); }
  void TearDown() override { bridge::reset_script_budget(); }
};

TEST_F(ScriptBudget, ACallPastItsInstructionsFailsNamingTheFunction) {
  LuaEnv env;
  RunLua(env, kWork);
  struct Case {
    const char* call;
    const char* names;  // in the error
  };
  const Case cases[] = {
      {"spin()", "in function 'spin'"},         {"spin_in_a_coroutine()", "instructions in the function of line 3"},
      {"spin_past_pcall()", "instructions in"},  // a script's pcall does not reset the budget
      {"work(5e6)", "in function 'work'"},      {"while true do end", "in the main chunk"},
  };
  for (const Case& c : cases) {
    const std::string error = LuaError(env, c.call);
    EXPECT_NE(error.find("the script ran past its budget of 10000000 instructions"), std::string::npos)
        << c.call << ": " << error;
    EXPECT_NE(error.find(c.names), std::string::npos) << c.call << ": " << error;
  }
  // Each call has a budget of its own: these together run more than one budget.
  for (int i = 0; i < 4; ++i) RunLua(env, "assert(work(1e6) == 500000500000)");
}

TEST_F(ScriptBudget, TheHostsFastMethodCallsHaveABudgetOfTheirOwnToo) {
  LuaEnv env;
  RunLua(env, std::string(kWork) + "App = {}; function App:Update(n) if n < 0 then spin() end; work(n) end");
  bridge::ScriptTable app(env.Global().Get<bridge::LuaRef>("App"));
  // A spent budget is not carried into the next call: each of these runs within its own.
  for (int i = 0; i < 3; ++i) {
    try {
      app.CallMethod("Update", -1);
      ADD_FAILURE() << "a stuck Update returned";
    } catch (const bridge::ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find("the script ran past its budget"), std::string::npos) << e.what();
    }
    for (int j = 0; j < 3; ++j) EXPECT_NO_THROW(app.CallMethod("Update", 1'000'000));
  }
}

TEST_F(ScriptBudget, TheInterruptStillStopsALoopWithinTheBudget) {
  LuaEnv env;
  RunLua(env, kWork);
  engine::request_script_interrupt();
  const std::string error = LuaError(env, "spin()");
  EXPECT_NE(error.find(bridge::kInterruptedMessage), std::string::npos) << error;
  EXPECT_FALSE(engine::script_interrupt_pending());
}

TEST_F(ScriptBudget, EachRoutineStepHasABudgetAndAStuckStepFailsAlone) {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  auto* owner = &rt.CreateGameObject("owner").AddComponent<engine::Behaviour>();
  LuaEnv env;
  env.Bind([owner](bridge::Binder& b) { b.Static("test").static_property("owner", [owner] { return owner; }); });
  RunLua(env, kWork);
  RunLua(env, R"lua(
    steps = 0
    host.test.owner:StartCoroutine(function()
      for i = 1, 4 do work(1e6); steps = steps + 1; coroutine.yield() end
    end)
    stuck = host.test.owner:StartCoroutine(function() coroutine.yield(); while true do end end)
  )lua");
  engine::LogCapture log;
  for (int i = 0; i < 5; ++i) rt.step(1.0 / 30);
  RunLua(env, "assert(steps == 4, steps); assert(stuck.running == false)");
  EXPECT_TRUE(log.contains("the script ran past its budget of 10000000 instructions")) << log.text();
}

TEST_F(ScriptBudget, AllocationStopsAtTheMemoryBudgetAndTheInterpreterGoesOn) {
  constexpr size_t kBudget = 16u << 20;
  bridge::set_script_budget(0, kBudget);
  LuaEnv env;
  const std::string error = LuaError(env, "local t = {}; while true do t[#t + 1] = string.rep('x', 4096) .. #t end");
  EXPECT_NE(error.find("not enough memory"), std::string::npos) << error;
  EXPECT_LE(env.life().memory_in_use, kBudget);
  // The garbage goes; the interpreter serves the next calls.
  RunLua(env, "collectgarbage(); big = string.rep('y', 1 << 20); assert(#big == 1048576)");
  EXPECT_LT(env.life().memory_in_use, kBudget / 2);
}

}  // namespace
