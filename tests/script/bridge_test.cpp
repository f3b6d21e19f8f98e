// The script bridge seen from real Lua: conversions, host objects and their lifetime, errors,
// host callables made from script functions and script tables standing for interfaces.
#include "script/bridge/bridge.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/logger.h"
#include "engine/object/runtime.h"
#include "script/contract/ilua_k4_button.h"
#include "script/lua_env.h"
#include "support/script_test_support.h"

namespace {

using K4Engine::LuaEnv;
using kel::test::LuaError;
using kel::test::RunLua;
namespace bridge = kel::bridge;

// Binds small sample types into a fresh interpreter for each test and drives them from Lua chunks,
// then checks the results from C++. Calls cross in both directions: scripts call bound classes and
// static functions, and the host calls back into script functions and tables that it kept. Errors
// cross too, a C++ exception becoming a Lua error and a Lua error becoming a ScriptError.
// Destruction order and the state of the interpreter decide which of these values may still be
// used.
enum class Mood : int32_t { Calm = 0, Angry = 7 };

struct Account {
  int32_t balance = 0;
  std::string owner = "nobody";
  // The check comes before the change, so a refused deposit leaves the balance as it was. The
  // exception reaches the script as an error prefixed with the bound class and method name.
  int32_t Deposit(int32_t amount) {
    if (amount < 0) throw std::invalid_argument("a negative deposit");
    balance += amount;
    return balance;
  }
  // An out parameter comes back as a second result.
  std::tuple<bool, int32_t> TryWithdraw(int32_t amount) {
    // Both branches report the balance after the call. With 30 in the account, asking for 50 gives
    // false and 30, then asking for 10 gives true and 20.
    if (amount > balance) return {false, balance};
    balance -= amount;
    return {true, balance};
  }
  Mood mood = Mood::Calm;
};

// Keeps what scripts hand over: a callback and an interface, called later by the host.
struct Keeper {
  // Both members stay empty until a script hands something over, and they then keep the script
  // value reachable without any reference on the Lua side.
  std::function<int32_t(int32_t)> callback;
  std::shared_ptr<ILua_K4Button> button;
};

// The types are bound in the constructor, so test bodies find them under host.test at once. The
// static functions capture the fixture and write into its keeper.
class BridgeTest : public ::testing::Test {
 protected:
  BridgeTest() {
    env.Bind([this](bridge::Binder& b) {
      b.Enum<Mood>("test.Mood", {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}});
      b.Class<Account>("test.Account")
          .constructor([](std::optional<std::string> owner) {
            // Called without an argument, the optional is empty and the owner stays "nobody".
            auto a = std::make_shared<Account>();
            if (owner) a->owner = *owner;
            return a;
          })
          .method<&Account::Deposit>("Deposit")
          .method<&Account::TryWithdraw>("TryWithdraw")
          .field<&Account::owner>("owner")
          .field<&Account::mood>("mood")
          .property("balance", [](const Account& a) { return a.balance; });
      b.Static("test.Keeper")
          .function("Keep", [this](std::function<int32_t(int32_t)> f) { keeper.callback = std::move(f); })
          .function("KeepButton", [this](std::shared_ptr<ILua_K4Button> b) { keeper.button = std::move(b); })
          .function("Sum",
                    [](const std::vector<int32_t>& v) {
                      // The sum is 64 bits wide, so adding several large 32-bit values does not
                      // overflow.
                      int64_t s = 0;
                      for (int32_t x : v) s += x;
                      return s;
                    })
          .function("Twice",
                    [](std::vector<int32_t>& v) {
                      // The non-const reference makes this function demand a host array, whose
                      // elements it changes in place. Sum takes a const reference and so accepts a
                      // plain Lua table as well.
                      for (int32_t& x : v) x *= 2;
                    })
          .function("Span", [](int8_t a, uint16_t b, int32_t c) { return int64_t{a} + b + c; });
    });
  }

  // Members are destroyed in reverse order: the interpreter goes first, then the keeper, then the
  // runtime, and last the clock that the runtime was given by reference.
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  Keeper keeper;  // outlives the interpreter: its script values are released before it closes
  LuaEnv env;
};

TEST_F(BridgeTest, ClassesMethodsPropertiesAndResults) {
  RunLua(env, R"lua(
    local a = host.test.Account("ada")
    assert(a.owner == "ada")
    assert(a:Deposit(30) == 30 and a.balance == 30)
    local ok, left = a:TryWithdraw(50)
    assert(ok == false and left == 30, "out results come back as extra values")
    ok, left = a:TryWithdraw(10)
    assert(ok and left == 20)
    a.owner = "bea"
    assert(a.owner == "bea")
    assert(a.mood == host.test.Mood.Calm)
    a.mood = host.test.Mood.Angry
    assert(a.mood == 7, "enumerations are plain integers")
    assert(host.test.Account() ~= a and host.test.Account().owner == "nobody")
  )lua");
}

TEST_F(BridgeTest, BadArgumentsAndMembersRaiseClearScriptErrors) {
  struct Case {
    const char* code;
    const char* message;
  };
  // The number cases fail at different stages. 1.5 has no integer form, while 2^40 is a float with
  // an exact integer value and fails only on the 32-bit range. 200 exceeds the signed 8-bit
  // maximum of 127, and -1 lies below the unsigned range. Calling Deposit with a dot passes 5 as
  // the object itself, hence the complaint about the type.
  const Case cases[] = {
      {"host.test.Account():Deposit('x')", "bad argument #1 to 'Deposit' (integer expected, got string)"},
      {"host.test.Account():Deposit(1.5)", "number has no integer representation"},
      {"host.test.Account():Deposit(2^40)", "out of range for a 32-bit integer"},
      {"host.test.Keeper.Span(200, 1, 1)", "out of range for a 8-bit integer"},
      {"host.test.Keeper.Span(1, -1, 1)", "out of range for a unsigned integer"},
      {"host.test.Account().Deposit(5)", "test.Account expected, got number"},
      {"host.test.Account():Deposit(-1)", "test.Account.Deposit: a negative deposit"},
      {"host.test.Account().balance = 3", "property 'balance' of test.Account is read-only"},
      {"host.test.Account().nosuch = 3", "test.Account has no property 'nosuch'"},
      {"host.test.Account.nosuch = 3", "test.Account has no static member 'nosuch'"},
      {"host.test.Keeper.Sum(5)", "table or host array expected, got number"},
      // Reads of members that are not there name the owner and, for a likely slip, the member meant.
      {"local _ = host.test.Account().nosuch", "test.Account has no member 'nosuch'"},
      {"local _ = host.test.Account().Depositt", "test.Account has no member 'Depositt'; did you mean 'Deposit'?"},
      {"local _ = host.test.Account().balanse", "test.Account has no member 'balanse'; did you mean 'balance'?"},
      {"local _ = host.test.Account.nosuch", "test.Account has no member 'nosuch'"},
      {"local _ = host.engine.Inptu", "host.engine has no member 'Inptu'; did you mean 'Input'?"},
      {"local _ = host.engnie", "host has no member 'engnie'; did you mean 'engine'?"},
  };
  for (const auto& c : cases) {
    const std::string error = LuaError(env, c.code);
    // Searches inside the text, because the error also carries the script position.
    EXPECT_NE(error.find(c.message), std::string::npos) << c.code << " gave: " << error;
    EXPECT_NE(error.find("test:1:"), std::string::npos) << "the script position: " << error;
  }
  // A suggestion needs a near match: "balanse" is one letter away from "balance", while this name
  // resembles no member.
  const std::string far = LuaError(env, "local _ = host.test.Account().zzzzzzzz");
  EXPECT_EQ(far.find("did you mean"), std::string::npos) << "no guess for a name far from all: " << far;
}

TEST_F(BridgeTest, HostObjectsKeepTheirIdentity) {
  auto& go = rt.CreateGameObject("root");
  // Using the object as a table key works only if reaching it by another path gives the identical
  // userdata, since a new wrapper would be a different key.
  RunLua(env, R"lua(
    local root = host.engine.GameObject("made by script")
    local seen = {}
    seen[root] = true
    assert(seen[root.transform.gameObject], "the same object is the same userdata")
    assert(rawequal(root.transform, root.transform))
  )lua");
  // Binding also works after the interpreter has run scripts. The getter returns a reference, so
  // the script sees the host's own object and not a copy.
  env.Bind([&](bridge::Binder& b) {
    b.Static("test.Scene").static_property("root", [&]() -> engine::GameObject& { return go; });
  });
  RunLua(env, R"lua(
    local t = host.test.Scene.root.transform
    assert(t.gameObject.name == "root")
    -- pushed through its base class, an object shows its own type's members
    local c = host.test.Scene.root:GetComponent(host.engine.Component)
    assert(c.childCount == 0 and tostring(c) == "engine.Transform (root)", tostring(c))
    assert(host.test.Scene.root:GetComponent("engine.Behaviour") == nil)
    assert(not pcall(host.test.Scene.root.GetComponent, host.test.Scene.root, "No.Such"))
    assert(rawget(host, "No") == nil, "looking a type up makes no tables")
  )lua");
}

TEST_F(BridgeTest, ADestroyedObjectRaisesAnErrorNamingItsType) {
  // Both handles are stored in globals so that they outlast this chunk and can be tried again once
  // the frame has ended.
  RunLua(env, R"lua(
    kept = host.engine.GameObject("doomed")
    kept_transform = kept.transform
    host.engine.Object.Destroy(kept)
    assert(kept.name == "doomed", "alive until the end of the frame")
  )lua");
  // Destruction is deferred, so a frame has to pass before the handles go dead. The transform dies
  // with its game object although only the latter was destroyed by name.
  rt.step(1.0 / 30);
  EXPECT_NE(LuaError(env, "return kept.name").find("attempt to use a destroyed engine.GameObject"), std::string::npos);
  EXPECT_NE(LuaError(env, "kept_transform:SetAsLastSibling()").find("attempt to use a destroyed engine.Transform"),
            std::string::npos);
  // Turning a dead handle into text must still work, so that scripts can print it. The SetParent
  // call shows that a dead object is also caught as an argument, not only as the object called on.
  RunLua(env, R"lua(
    assert(tostring(kept) == "engine.GameObject (destroyed)")
    local t = host.engine.GameObject("other").transform
    local ok, err = pcall(t.SetParent, t, kept_transform)
    assert(not ok and err:find("destroyed engine.Transform"), err)
  )lua");
}

TEST_F(BridgeTest, ValuesAreCopiedAndSharedObjectsStayAliveWhileScriptsHoldThem) {
  RunLua(env, R"lua(
    local t = host.engine.GameObject("v").transform
    local p = t.localPosition
    p.x = 5
    assert(t.localPosition.x == 0, "a value read from a property is a copy")
    t.localPosition = p
    assert(t.localPosition.x == 5)
    assert(host.engine.Vector3(1, 2, 3) == host.engine.Vector3(1, 2, 3))
    assert((host.engine.Vector2(1, 2) + host.engine.Vector2(3, 4)) == host.engine.Vector2(4, 6))
    held = host.test.Account("kept")
  )lua");
  // The account was made by the script and is held only by the global, so a full collection would
  // expose a userdata that does not own its object.
  env.FullGc();
  RunLua(env, "assert(held.owner == 'kept' and held:Deposit(1) == 1)");
}

TEST_F(BridgeTest, ArraysAreHostObjectsIndexedFromZeroAndTablesAreAcceptedAsArguments) {
  // Indexes run from 0 to Length - 1, so index 3 of three elements is an error. The numbers go
  // from 4, 5, 6 to 4, 50, 6 by assignment, then to 8, 100, 12 by doubling, which sums to 120.
  RunLua(env, R"lua(
    local a = host.System.Int32Array({4, 5, 6})
    assert(a.Length == 3 and #a == 3 and a[0] == 4 and a[2] == 6)
    a[1] = 50
    host.test.Keeper.Twice(a)
    assert(a[1] == 100, "changed in place")
    assert(host.test.Keeper.Sum(a) == 120)
    assert(host.test.Keeper.Sum({1, 2, 3}) == 6)
    local ok, err = pcall(function() return a[3] end)
    assert(not ok and err:find("index 3 is outside"), err)
    ok, err = pcall(host.test.Keeper.Twice, {1, 2})
    assert(not ok and err:find("System.Int32Array expected"), err)
    local l = host.System.StringList()
    l:Add("x") l:Add("y") l:RemoveAt(0)
    assert(l.Count == 1 and l[0] == "y" and l:Contains("y"))
  )lua");
}

TEST_F(BridgeTest, AHostCallableFromAScriptFunctionOutlivesTheScriptsOwnReference) {
  RunLua(env, R"lua(
    local factor = 3
    host.test.Keeper.Keep(function(x) return x * factor end)
  )lua");
  env.FullGc();  // the script holds the function nowhere any more
  ASSERT_TRUE(keeper.callback);
  // The upvalue survives together with the function: 14 * 3 = 42.
  EXPECT_EQ(keeper.callback(14), 42);
  RunLua(env, "host.test.Keeper.Keep(function(x) error('refused ' .. x) end)");
  try {
    // The call has to leave by exception, carrying the script's own message with its position and
    // a traceback. Reaching the next line means that the error was swallowed.
    keeper.callback(5);
    ADD_FAILURE() << "the script error must reach the host";
  } catch (const bridge::ScriptError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("test:1: refused 5"), std::string::npos) << what;
    EXPECT_NE(what.find("stack traceback:"), std::string::npos) << what;
  }
}

TEST_F(BridgeTest, AScriptTableStandsForAHostInterface) {
  // The global is cleared at the end, so only the keeper holds the table through the collection
  // below. The list of clicks stays reachable under a second name, which lets the test read what
  // the calls recorded.
  RunLua(env, R"lua(
    local clicks = {}
    recorded = clicks
    Button = { clicks = clicks }
    function Button:OnClick(id) table.insert(self.clicks, "click " .. id) end
    function Button:OnLongPressed(id) table.insert(self.clicks, "long " .. id) end
    host.test.Keeper.KeepButton(Button)
    Button = nil
  )lua");
  env.FullGc();
  ASSERT_TRUE(keeper.button);
  keeper.button->OnClick(7);
  keeper.button->OnLongPressed(8);
  try {
    // Functions are looked up when called, not when the table is handed over: a table lacking this
    // one was accepted and fails only here.
    keeper.button->OpenHelpPanel(9);
    ADD_FAILURE() << "a missing function must fail the call";
  } catch (const bridge::ScriptError& e) {
    // A reverse search limited to position 0 tests that the message begins with this text.
    EXPECT_EQ(std::string(e.what()).rfind("no such function OpenHelpPanel", 0), 0u) << e.what();
  }
  // The calls reached the script's own table.
  RunLua(env, "assert(recorded[1] == 'click 7' and recorded[2] == 'long 8' and #recorded == 2)");
  // An empty table reference converts to a null pointer, so callers can test for it before making
  // any call.
  EXPECT_EQ(bridge::ScriptInterface<ILua_K4Button>::From(bridge::LuaTable()), nullptr);
}

TEST_F(BridgeTest, InterfaceCallsGoThroughMetatablesOfScriptClasses) {
  // The object itself is an empty table, and OnClick is found only through __index. A raw lookup
  // would miss it.
  RunLua(env, R"lua(
    local Base = {}
    Base.__index = Base
    function Base:OnClick(id) last_click = id end
    host.test.Keeper.KeepButton(setmetatable({}, Base))
  )lua");
  keeper.button->OnClick(11);
  RunLua(env, "assert(last_click == 11)");
  try {
    keeper.button->OnLongPressed(1);
    ADD_FAILURE();
  } catch (const bridge::ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("no such function OnLongPressed"), std::string::npos) << e.what();
  }
}

TEST_F(BridgeTest, ScriptValuesOfADisposedInterpreterAreNeverCalled) {
  RunLua(env, "host.test.Keeper.Keep(function(x) return x end)");
  bridge::LuaTable global = env.Global();
  ASSERT_TRUE(global.live());
  // The interpreter is closed while the keeper and the local table still hold script values. These
  // must notice it and throw when used, instead of reaching into a closed state.
  env.Dispose();
  EXPECT_TRUE(env.disposed());
  EXPECT_FALSE(global.live());
  EXPECT_THROW(keeper.callback(1), bridge::ScriptError);
  EXPECT_THROW(global.Get<int>("x"), bridge::ScriptError);
  EXPECT_THROW(env.DoString("x = 1", "late"), bridge::ScriptError);
}

TEST_F(BridgeTest, ScriptErrorsCarryChunkNameLineAndTraceback) {
  // The chunk has three lines and the fault sits on the second, so the reported line must be where
  // the error arose and not the call on the third.
  const std::string runtime_error = LuaError(env, "local x = 1\nlocal function f() return nil + x end\nf()");
  EXPECT_NE(runtime_error.find("test:2: attempt to perform arithmetic on a nil value"), std::string::npos)
      << runtime_error;
  EXPECT_NE(runtime_error.find("stack traceback:"), std::string::npos);
  EXPECT_NE(runtime_error.find("in local 'f'"), std::string::npos) << runtime_error;
  const std::string syntax_error = LuaError(env, "local x = \n\n)");
  EXPECT_NE(syntax_error.find("test:3:"), std::string::npos) << syntax_error;
  // A script may raise a value that is not a string, and the host still needs readable text for
  // it.
  const std::string table_error = LuaError(env, "error({})");
  EXPECT_NE(table_error.find("(error object is a table value)"), std::string::npos) << table_error;
}

TEST_F(BridgeTest, BytecodeIsRefusedWithAClearError) {
  // Bytecode is offered by three routes: as a string, as a string with binary mode asked for, and
  // through a reader function. The reader returns the code once and then nil, which ends the
  // input. The dumped string is left in a global for the host side below.
  RunLua(env, R"lua(
    local code = string.dump(function() return 1 end)
    local f, err = load(code)
    assert(f == nil and err:find("precompiled bytecode is refused"), err)
    f, err = load(code, "x", "b")
    assert(f == nil and err:find("precompiled bytecode is refused"), err)
    local pending = code
    f, err = load(function() local c = pending pending = nil return c end)
    assert(f == nil and err:find("binary chunk"), err)
    assert(load("return 2")() == 2, "text still loads")
    dumped = code
  )lua");
  std::string code;
  // The length is taken along because bytecode may contain zero bytes, at which a plain C string
  // would end. The bytes are copied since Lua owns the original.
  bridge::Protected(env.life(), [&](lua_State* L) {
    size_t n = 0;
    lua_getglobal(L, "dumped");
    if (const char* s = lua_tolstring(L, -1, &n)) code.assign(s, n);
  });
  // An empty string would run as a valid empty chunk and say nothing about bytecode.
  ASSERT_FALSE(code.empty());
  // This goes through the host's own way of running a chunk, which must refuse bytecode just as
  // the script's load does.
  const std::string error = LuaError(env, code);
  EXPECT_NE(error.find("test: precompiled bytecode is refused: scripts are loaded as text only"), std::string::npos)
      << error;
}

TEST_F(BridgeTest, ScriptsCannotStartProcessesOrLoadNativeCode) {
  // Standard Lua starts with four package searchers. Only the preload one is left here, so require
  // cannot look for files until the host adds a loader. The last line pins down what must remain
  // available to scripts.
  RunLua(env, R"lua(
    assert(io.popen == nil and os.execute == nil and os.exit == nil)
    assert(package.loadlib == nil)
    assert(#package.searchers == 1, "preload only, until the host adds its loader")
    assert(package.path == "" and package.cpath == "", "no system or current-directory paths")
    assert(io.open ~= nil and os.time ~= nil and os.getenv ~= nil)
  )lua");
}

TEST_F(BridgeTest, ALuaWarningAndPrintGoToTheLog) {
  engine::LogCapture log;
  // The "@on" message is Lua's control message that switches warnings on. The two pieces of the
  // second call must arrive in the log as one line.
  RunLua(env, "warn('@on') warn('part one, ', 'part two')");
  EXPECT_TRUE(log.contains("Lua warning: part one, part two", static_cast<int>(engine::LogLevel::Warning)));
  // Capturing starts only around the print, and reading the captured text ends it again.
  testing::internal::CaptureStdout();
  RunLua(env, "print('x', 1, nil, true)");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "standard output is the frontend's";
  EXPECT_TRUE(log.contains("x\t1\tnil\ttrue", static_cast<int>(engine::LogLevel::Info)));
}

#ifndef NDEBUG
// The pushed integer is never popped, so the stack is one slot higher when the guard goes out of
// scope. The death test runs this in a child process, so the abort does not end the test run.
// Builds with NDEBUG leave the test out.
TEST(StackGuardDeathTest, AnUnbalancedStackAbortsInDebugBuilds) {
  LuaEnv env;
  EXPECT_DEATH(bridge::Protected(env.life(),
                                 [](lua_State* L) {
                                   bridge::StackGuard guard(L, "leaky binding");
                                   lua_pushinteger(L, 1);
                                 }),
               "Lua stack unbalanced in leaky binding");
}
#endif

}  // namespace
