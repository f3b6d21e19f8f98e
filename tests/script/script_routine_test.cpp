// Script routines stepped by the engine: what a yield waits for, nesting, failures, and the end
// of a routine whose interpreter is gone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/logger.h"
#include "engine/object/async_operation.h"
#include "engine/object/runtime.h"
#include "script/bridge/bridge.h"
#include "script/lua_env.h"
#include "support/script_test_support.h"

namespace {

using K4Engine::LuaEnv;
using kel::test::RunLua;
namespace bridge = kel::bridge;

// Runs script routines on a real runtime whose time moves only through frame(). Scripts reach the
// fixture through host.test: they start routines on `owner`, and what they pass to Note lands in
// `notes`, whose order the tests compare.
class ScriptRoutineTest : public ::testing::Test {
 protected:
  ScriptRoutineTest() {
    owner = &rt.CreateGameObject("owner").AddComponent<engine::Behaviour>();
    // The bound functions capture `this` and read the members at call time, so they must not be
    // called after the fixture is gone.
    env.Bind([this](bridge::Binder& b) {
      b.Static("test")
          .static_property("owner", [this] { return owner; })
          .function("Note", [this](std::string s) { notes.push_back(std::move(s)); })
          .function("Operation", [this] { return operation; });
    });
  }
  void frame() { rt.step(1.0 / 30); }

  // Order matters here: `rt` is built on `clock`, and members are destroyed in reverse, so `env`
  // goes first, while the runtime and the members its bindings use still exist.
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  engine::Behaviour* owner = nullptr;
  // Shared with the script, so the test can complete the very operation a routine is waiting for.
  std::shared_ptr<engine::AsyncOperation> operation = std::make_shared<engine::AsyncOperation>();
  std::vector<std::string> notes;
  LuaEnv env;
};

using Notes = std::vector<std::string>;

TEST_F(ScriptRoutineTest, YieldsWaitForTheNextFrameOrForSeconds) {
  RunLua(env, R"lua(
    handle = host.test.owner:StartCoroutine(function()
      host.test.Note("first")
      coroutine.yield()
      host.test.Note("next frame")
      coroutine.yield(1)
      host.test.Note("a second later")
    end)
  )lua");
  EXPECT_EQ(notes, Notes{"first"});  // the first step runs before StartCoroutine returns
  frame();
  EXPECT_EQ(notes, (Notes{"first", "next frame"}));
  // The wait of one second began in the previous frame. 29 frames make 29/30 of a second, so
  // nothing is added yet; the 30th reaches it.
  for (int i = 0; i < 29; ++i) frame();
  EXPECT_EQ(notes.size(), 2u);
  frame();
  EXPECT_EQ(notes.back(), "a second later");
  RunLua(env, "assert(handle.running == false)");
}

TEST_F(ScriptRoutineTest, NestedRoutinesCoroutinesTablesAndHostOperations) {
  RunLua(env, R"lua(
    local function inner()
      host.test.Note("inner 1")
      coroutine.yield()
      host.test.Note("inner 2")
    end
    local co = coroutine.create(function() host.test.Note("co") end)
    local counter = { n = 0 }
    function counter:MoveNext() self.n = self.n + 1 host.test.Note("table " .. self.n) return self.n < 2 end
    host.test.owner:StartCoroutine(function()
      coroutine.yield(inner)
      host.test.Note("after inner")
      coroutine.yield(co)
      coroutine.yield(counter)
      coroutine.yield(host.test.Operation())
      host.test.Note("operation done")
    end)
  )lua");
  EXPECT_EQ(notes, Notes{"inner 1"});  // a nested routine's first step runs at once
  frame();
  // One frame carries the outer routine through several yields: inner ends, `co` finishes without
  // yielding and so costs no frame, and the counter's first MoveNext returns true (1 < 2), which
  // makes the routine wait.
  EXPECT_EQ(notes, (Notes{"inner 1", "inner 2", "after inner", "co", "table 1"}));
  frame();
  // The second MoveNext returns false (2 < 2), which ends the wait on the table.
  EXPECT_EQ(notes.back(), "table 2");
  frame();
  frame();
  EXPECT_EQ(notes.back(), "table 2");  // waits for the operation
  operation->complete();
  frame();
  EXPECT_EQ(notes.back(), "operation done");
}

TEST_F(ScriptRoutineTest, AFailingRoutineIsLoggedWithItsTracebackAndEnds) {
  engine::LogCapture log;
  RunLua(env, R"lua(
    host.test.owner:StartCoroutine(function()
      coroutine.yield()
      error("boom")
    end)
    host.test.owner:StartCoroutine(function() coroutine.yield("soon") end)
  )lua");
  frame();
  EXPECT_TRUE(log.contains("routine failed: test:4: boom", static_cast<int>(engine::LogLevel::Error))) << log.text();
  EXPECT_TRUE(log.contains("stack traceback:")) << log.text();
  EXPECT_TRUE(log.contains("a script routine yielded a string")) << log.text();
  // Both routines are gone: the one that raised an error and the one that yielded something that
  // can't be waited for.
  EXPECT_EQ(rt.routines().running_count(), 0u);
  frame();  // later frames go on
}

TEST_F(ScriptRoutineTest, ARoutineOfADisposedInterpreterEndsQuietly) {
  engine::LogCapture log;
  RunLua(env, R"lua(
    host.test.owner:StartCoroutine(function()
      while true do host.test.Note("tick") coroutine.yield() end
    end)
  )lua");
  frame();
  // One tick came from the start and one from the frame; the count must stay there once the
  // interpreter is disposed of.
  EXPECT_EQ(notes.size(), 2u);
  env.Dispose();
  frame();
  frame();
  EXPECT_EQ(notes.size(), 2u);
  // The runtime outlives the interpreter and has to drop the routine itself, without reporting an
  // error for it.
  EXPECT_EQ(rt.routines().running_count(), 0u);
  EXPECT_EQ(log.count("", static_cast<int>(engine::LogLevel::Error)), 0) << log.text();
}

TEST_F(ScriptRoutineTest, AnythingButARoutineIsRefusedWhenStarting) {
  // A bad argument fails in the calling script at once, unlike a bad yield, which is only logged.
  const std::string error = kel::test::LuaError(env, "host.test.owner:StartCoroutine(42)");
  EXPECT_NE(error.find("function, coroutine or routine expected, got number"), std::string::npos) << error;
}

}  // namespace
