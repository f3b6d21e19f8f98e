// The platform SDK bridge: what each answer does (JSON payloads with their members in order, the
// log lines, the scripts' "php" table for a re-payment), the platform's message with the
// AppsFlyer id, the answers of a desktop without a sandbox, the back key, and the table of Java
// calls, all through the desktop platform and real scripts.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/base/logger.h"
#include "sdk/sdk_calls.h"
#include "sdk_fixture.h"
#include "support/script_test_support.h"
#include "ui/ui_panel_manager.h"

namespace {

using kel::test::RunLua;

class UniversalSDKTest : public kel::test::SdkTest {
 protected:
  std::string lua_text(const char* global) {
    auto g = K4Engine::LuaManager::Global();
    auto v = g.Get<std::optional<std::string>>(global);
    return v.value_or("<nil>");
  }
};

TEST_F(UniversalSDKTest, PayThenSuccessGivesTheFourMembersInOrderAndLogsNoSignature) {
  Sandbox(R"({"Pay": {"answer": "onSuccess", "args": ["{productId}", "{orderId}", "sig-Q7x9", "data-P3k2"],
                       "delayFrames": 2}})");
  Lua();
  engine::LogCapture log;
  RunLua(*K4Engine::LuaManager::Env(), R"lua(
    host.UniversalSDK.Instance:Pay("order-7", "gem_100", function(ok, payload) paid = tostring(ok); text = payload end)
  )lua");
  step();
  EXPECT_EQ(lua_text("paid"), "<nil>");  // two frames later, not at once
  step(2);
  EXPECT_EQ(lua_text("paid"), "true");
  EXPECT_EQ(lua_text("text"), R"({"id":"gem_100","orderId":"order-7","signature":"sig-Q7x9","signData":"data-P3k2"})");
  EXPECT_TRUE(log.contains("Pay Success, product gem_100, order order-7", int(engine::LogLevel::Error))) << log.text();
  EXPECT_TRUE(log.contains("UniversalSDK.Pay -> InteractiveHelper.Pay(\"order-7\", \"gem_100\", callback)"))
      << log.text();
  EXPECT_FALSE(log.contains("sig-Q7x9")) << log.text();
  EXPECT_FALSE(log.contains("data-P3k2")) << log.text();
}

TEST_F(UniversalSDKTest, RePayCallsThePhpTableWhenThereIsOneAndNeverThePayFunction) {
  struct Case {
    const char* php;  // Lua defining the global "php", or nothing
    const char* booked;
  };
  const Case cases[] = {
      {"php = { DoRecharge = function(self, p, t, s, d) booked = p .. '|' .. t .. '|' .. s .. '|' .. d end }",
       "gem_5|tok-A1b2|sig-C3d4|data-E5f6"},
      {"", "<nil>"},
  };
  for (const Case& c : cases) {
    Sandbox(R"({"Pay": {"answer": "onRePay", "args": ["gem_5", "tok-A1b2", "sig-C3d4", "data-E5f6"]}})");
    Lua();
    engine::LogCapture log;
    RunLua(*K4Engine::LuaManager::Env(), c.php);
    RunLua(*K4Engine::LuaManager::Env(), R"lua(
      host.UniversalSDK.Instance:Pay("o-1", "gem_5", function() called = "yes" end)
    )lua");
    step();
    EXPECT_EQ(lua_text("booked"), c.booked) << c.php;
    EXPECT_EQ(lua_text("called"), "<nil>") << c.php;
    EXPECT_EQ(log.count("a purchase completed outside Pay, product gem_5", int(engine::LogLevel::Error)), 1) << c.php;
    EXPECT_FALSE(log.contains("tok-A1b2")) << log.text();
    K4Engine::LuaManager::Instance()->UnInit();
  }
}

TEST_F(UniversalSDKTest, EachAnswerReachesTheScriptAsItsInterfaceSays) {
  struct Case {
    const char* sandbox;
    const char* call;  // calls the operation with the function `got`
    const char* expected;
    const char* log_line;
  };
  const Case cases[] = {
      {R"({"FaceBookSignIn": {"answer": "onLoginCancel"}})", "FaceBookSignIn(got)", "false,nil", "Cancel"},
      {R"({"FaceBookSignIn": {"answer": "onLoginError", "args": ["no net"]}})", "FaceBookSignIn(got)", "false,no net",
       "Facebook Sign In Failed: no net"},
      {R"({"FaceBookSignIn": {"answer": "onLoginSuccess", "args": ["fb-1", "tok-fb99"]}})", "FaceBookSignIn(got)",
       R"(true,{"id":"fb-1","idToken":"tok-fb99"})", "Facebook Sign In Success, id: fb-1"},
      {R"({"GoogleSignIn": {"answer": "onSuccess", "args": ["g-1", "tok-g77"]}})", "GoogleSignIn(got)",
       R"(true,{"id":"g-1","idToken":"tok-g77"})", "Google Sign In Success, id: g-1"},
      {R"({"GoogleSignIn": {"answer": "onError", "args": ["denied"]}})", "GoogleSignIn(got)", "false,denied",
       "Google Sign In Failed: denied"},
      {R"({"Pay": {"answer": "onError", "args": ["gem_1", "card refused"]}})", "Pay('o', 'gem_1', got)",
       "false,card refused", "gem_1 支付失败: card refused"},
      {R"({"QuerySkuDetails": {"answer": "onSuccess", "args": ["[{\"sku\":\"gem_1\"}]"]}})", "QuerySkuDetails(got)",
       R"(true,[{"sku":"gem_1"}])", R"(请求商品信息返回: [{"sku":"gem_1"}])"},
      {R"({"AppsFlyerInit": {"answer": "onSuccess", "args": ["af-3"]}})", "AppsFlyerInit(got)", "true,af-3", ""},
      {R"({"AddPermissionCallback": {"answer": "onResult", "args": [2, "never"]}})", "AddPermissionCallback(got)",
       "2,never", ""},
      // Without a sandbox every service fails as not available here.
      {"", "GoogleSignIn(got)", "false,not available on this platform", ""},
      {"", "Pay('o', 'gem_2', got)", "false,not available on this platform", "gem_2 支付失败"},
      {"", "AddPermissionCallback(got)", "1,not available on this platform", ""},
  };
  for (const Case& c : cases) {
    Sandbox(c.sandbox);
    Lua();
    engine::LogCapture log;
    RunLua(*K4Engine::LuaManager::Env(),
           std::string("function got(a, b) result = tostring(a) .. ',' .. tostring(b) end\n"
                       "host.UniversalSDK.Instance:") +
               c.call);
    step();
    EXPECT_EQ(lua_text("result"), c.expected) << c.sandbox << " " << c.call;
    EXPECT_TRUE(log.contains(c.log_line)) << c.call << "\n" << log.text();
    EXPECT_FALSE(log.contains("tok-")) << log.text();
    K4Engine::LuaManager::Instance()->UnInit();
  }
}

TEST_F(UniversalSDKTest, TheAppsFlyerIdComesWithMessageCode1000Only) {
  struct Case {
    const char* text;
    const char* id;
  };
  const Case cases[] = {
      {R"({"code": 1000, "id": "af-42"})", "af-42"},
      {R"({"code": 999, "id": "af-42"})", "before"},
      {R"({"id": "af-42"})", "before"},
      {R"({"code": "1000", "id": "af-42"})", "before"},
      {R"({"code": 1000.5, "id": "af-42"})", "before"},
      {"not json", "before"},
      {"[1000]", "before"},
  };
  Sandbox("");
  for (const Case& c : cases) {
    sdk().appsflyerId = "before";
    EXPECT_TRUE(rt.SendMessage("UniversalSDK", "HandleSDKMessage", c.text));
    EXPECT_EQ(sdk().appsflyerId, c.id) << c.text;
  }
  // The sandbox's platform sends it at a given frame; scripts read and write the field.
  Sandbox(R"({"messages": [{"frame": 2, "text": "{\"code\": 1000, \"id\": \"af-7\"}"}]})");
  Lua();
  sdk().appsflyerId = "";
  step();
  EXPECT_EQ(sdk().appsflyerId, "");
  step();
  EXPECT_EQ(sdk().appsflyerId, "af-7");
  RunLua(*K4Engine::LuaManager::Env(), R"lua(
    local s = host.UniversalSDK.Instance
    assert(s.appsflyerId == "af-7")
    s.appsflyerId = "mine"
  )lua");
  EXPECT_EQ(sdk().appsflyerId, "mine");
  engine::LogCapture log;
  EXPECT_FALSE(rt.SendMessage("Nobody", "HandleSDKMessage", "{}"));
  EXPECT_TRUE(log.contains("no active object named 'Nobody'"));
}

TEST_F(UniversalSDKTest, AnswersReachTheScriptsInArrivalOrderOnTheMainThread) {
  Sandbox(R"({"GoogleSignIn": [{"answer": "onError", "args": ["third"], "delayFrames": 2},
                               {"answer": "onError", "args": ["first"]},
                               {"answer": "onError", "args": ["second"], "delayFrames": 1}],
              "FaceBookSignIn": {"answer": "onLoginError", "args": ["threaded"], "delayFrames": 1, "otherThread": true}})");
  Lua();
  RunLua(*K4Engine::LuaManager::Env(), R"lua(
    seen = ""
    host.UniversalSDK.Instance:GoogleSignIn(function(ok, m) seen = seen .. m .. " " end)
    host.UniversalSDK.Instance:FaceBookSignIn(function(ok, m) threaded = m end)
  )lua");
  EXPECT_EQ(lua_text("seen"), "");  // answered during the call, handled in the next task pass
  step();
  EXPECT_EQ(lua_text("seen"), "first second ");
  step();
  EXPECT_EQ(lua_text("seen"), "first second third ");
  // The other thread's answer arrives while frames go on (bounded only so that a lost answer
  // fails rather than hangs).
  for (int i = 0; i < 100000 && lua_text("threaded") == "<nil>"; ++i) {
    step();
    std::this_thread::yield();
  }
  EXPECT_EQ(lua_text("threaded"), "threaded");
}

TEST_F(UniversalSDKTest, EscapeIsTheBackKeyAndSeveralPressesInAFrameCountAsOne) {
  Sandbox("");
  K4Engine::UIPanelManager::DestroyInstance();
  K4Engine::UIPanelManager& panels = *K4Engine::UIPanelManager::Instance();
  Lua();
  RunLua(*K4Engine::LuaManager::Env(), R"lua(
    presses = 0
    host.UniversalSDK.Instance:AddKeyBackPressListener(function() presses = presses + 1; pressed = tostring(presses) end)
  )lua");
  EXPECT_FALSE(panels.BackKeyWaiting());
  rt.input().queue_key(engine::KeyCode::Escape, true);
  rt.input().queue_key(engine::KeyCode::Escape, false);
  step();
  EXPECT_TRUE(panels.BackKeyWaiting());
  EXPECT_EQ(lua_text("pressed"), "1");
  panels.Update();
  EXPECT_FALSE(panels.BackKeyWaiting());
  rt.input().queue_key(engine::KeyCode::F2, true);
  step();
  EXPECT_FALSE(panels.BackKeyWaiting());  // F2 is the main component's, not the platform's
  K4Engine::UIPanelManager::DestroyInstance();
  rt.input().queue_key(engine::KeyCode::F2, false);
  rt.input().queue_key(engine::KeyCode::Escape, true);
  step();  // the listener outlives the manager and reaches nothing
  EXPECT_EQ(lua_text("pressed"), "2");
}

TEST_F(UniversalSDKTest, EveryOperationIsBoundAndCallsTheJavaMethodOfTheTable) {
  Sandbox("");
  Lua();
  engine::LogCapture log;
  RunLua(*K4Engine::LuaManager::Env(), R"lua(
    local s = host.UniversalSDK.Instance
    s:Init()
    for _, f in ipairs({"GetUniqueCode", "GetMac", "GetIp", "GetOS", "GetDeviceModel", "GetSceenResolution",
                        "GetLanguage", "GetCountry"}) do
      assert(type(s[f](s)) == "string", f)
    end
    s:AppsFlyerInit(nil); s:GoogleSignIn(nil); s:FaceBookSignIn(nil); s:Pay("o", "p", nil)
    s:QuerySkuDetails(nil); s:Consume(); s:Track("level_up"); s:AddPermissionCallback(nil)
    s:AddKeyBackPressListener(nil); s:DisplayElva("ann", "u1", "s2", 7)
    s:TrackLogin(); s:TrackLevel02(); s:TrackLevel10(); s:LogScreen("hello")
    local E = host.E_PermissionResultCode
    assert(E.OK == 0 and E.DENIED == 1 and E.ALWAYS_DENIED == 2)
  )lua");
  step();
  for (const auto& call : kel::sdk::sdk_calls()) {
    const std::string line = std::string("UniversalSDK.") + call.operation + " -> " +
                             kel::sdk::java_class_handle(call.java_class) + "." + call.method + "(";
    EXPECT_EQ(log.count(line), 1) << line << "\n" << log.text();
  }
  EXPECT_TRUE(log.contains("ElvaHelper.showElva(\"ann\", \"u1\", \"s2\", 7)"));
  EXPECT_TRUE(
      log.contains("InteractiveHelper.requestPermissions(\"android.permission.WRITE_EXTERNAL_STORAGE|"
                   "android.permission.READ_EXTERNAL_STORAGE\", callback)"));
  EXPECT_EQ(UniversalSDK::Instance()->gameObject().name(), "UniversalSDK");
}

}  // namespace
