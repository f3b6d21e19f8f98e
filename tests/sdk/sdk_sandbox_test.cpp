// Sandbox files: what is refused at start (not JSON, an unknown operation, a member of the wrong
// type), with the file and the member named; and the device facts of the desktop platform.
#include "sdk/sdk_sandbox.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/platform/device_facts.h"
#include "sdk_fixture.h"

namespace {

using kel::sdk::SdkSandbox;

struct Refusal {
  const char* json;
  const char* message;  // the error, after "test.json: "
};

const Refusal kRefusals[] = {
    {"{\"GoogleSignIn\": ", "not JSON: "},
    {"[1, 2]", "member '(top)': expected an object of operations, not array"},
    {R"({"GoogleSigIn": {"answer": "onSuccess"}})", "member 'GoogleSigIn': no such operation (the operations are "},
    {R"({"GetMac": {}})", "member 'GetMac': no such operation"},
    {R"({"GoogleSignIn": "yes"})", "member 'GoogleSignIn': expected an object {\"answer\": ...}, not string"},
    {R"({"GoogleSignIn": {"args": []}})",
     "member 'GoogleSignIn.answer': expected the name of an answer (onSuccess, onError)"},
    {R"({"FaceBookSignIn": {"answer": "onSuccess", "args": ["a", "b"]}})",
     "member 'FaceBookSignIn.answer': 'onSuccess' is not an answer of "
     "com.nemorix.facebook.callback.IFacebookLoginCallback "
     "(onLoginSuccess, onLoginCancel, onLoginError)"},
    {R"({"Pay": [{"answer": "onError", "args": ["p", "m"]}, {"answer": "onSuccess", "args": ["a", "b", 3, "d"]}]})",
     "member 'Pay[1].args[2]': expected a text, not 3"},
    {R"({"Pay": {"answer": "onSuccess", "args": ["a"]}})", "member 'Pay.args': onSuccess takes 4 arguments, not 1"},
    {R"({"AddPermissionCallback": {"answer": "onResult", "args": ["0", "ok"]}})",
     "member 'AddPermissionCallback.args[0]': expected a whole number, not \"0\""},
    {R"({"GoogleSignIn": {"answer": "onError", "args": ["x"], "delayFrames": -1}})",
     "member 'GoogleSignIn.delayFrames': expected a whole number from 0, not -1"},
    {R"({"GoogleSignIn": {"answer": "onError", "args": ["x"], "otherThread": "yes"}})",
     "member 'GoogleSignIn.otherThread': expected true or false"},
    {R"({"GoogleSignIn": {"answer": "onError", "args": ["x"], "delay": 2}})",
     "member 'GoogleSignIn.delay': unknown member (known: answer, args, delayFrames, otherThread)"},
    {R"({"Track": {"answer": "onSuccess"}})",
     "member 'Track.answer': unknown member (Track has no callback: its entry is {})"},
    {R"({"messages": [{"text": "{}"}]})", "member 'messages[0].frame': missing"},
    {R"({"messages": {"frame": 1}})", "member 'messages': expected an array of messages, not object"},
    {R"({"device": {"GetOs": "x"}})", "member 'device.GetOs': no such device fact"},
    {R"({"device": {"GetOS": 10}})", "member 'device.GetOS': expected a text, not 10"},
};

TEST(SdkSandbox, ABadFileIsRefusedNamingTheFileAndTheMember) {
  for (const Refusal& r : kRefusals) {
    std::string error;
    EXPECT_EQ(SdkSandbox::Parse(r.json, "test.json", error), nullptr) << r.json;
    EXPECT_EQ(error.rfind(std::string("test.json: ") + r.message, 0), 0u) << r.json << "\n" << error;
  }
}

TEST(SdkSandbox, AGoodFileKeepsEveryAnswerInOrder) {
  std::string error;
  auto s = SdkSandbox::Parse(R"({
    "Pay": [{"answer": "onSuccess", "args": ["{productId}", "{orderId}", "s", "d"], "delayFrames": 3},
            {"answer": "onRePay", "args": ["p", "t", "s", "d"], "otherThread": true}],
    "Consume": {}, "Track": {},
    "messages": [{"frame": 1, "text": "{}"}]
  })",
                             "f.json", error);
  ASSERT_TRUE(s) << error;
  const auto* pay = s->answers("Pay");
  ASSERT_TRUE(pay);
  ASSERT_EQ(pay->size(), 2u);
  EXPECT_EQ((*pay)[0].method, "onSuccess");
  EXPECT_EQ((*pay)[0].delayFrames, 3);
  EXPECT_TRUE((*pay)[1].otherThread);
  EXPECT_EQ(s->answers("GoogleSignIn"), nullptr);
  ASSERT_EQ(s->messages().size(), 1u);
  EXPECT_EQ(s->messages()[0].object, "UniversalSDK");
  EXPECT_EQ(s->messages()[0].method, "HandleSDKMessage");
}

TEST(SdkSandbox, AMissingFileIsNamed) {
  std::string error;
  EXPECT_EQ(SdkSandbox::Load("/nonexistent/sdk.json", error), nullptr);
  EXPECT_EQ(error, "/nonexistent/sdk.json: cannot read the file");
}

TEST(DeviceFacts, LocalesGiveLanguageAndCountry) {
  struct Case {
    const char* name;
    const char* language;
    const char* country;
  };
  const Case cases[] = {
      {"de_DE.UTF-8", "de", "DE"}, {"pt_BR@euro", "pt", "BR"}, {"zh_CN", "zh", "CN"},   {"fr", "fr", "US"},
      {"C", "en", "US"},           {"POSIX", "en", "US"},      {"C.UTF-8", "en", "US"}, {"", "en", "US"},
  };
  for (const Case& c : cases) {
    const auto parts = engine::parse_locale(c.name);
    EXPECT_EQ(parts.language, c.language) << c.name;
    EXPECT_EQ(parts.country, c.country) << c.name;
  }
}

class DesktopFacts : public kel::test::SdkTest {};

TEST_F(DesktopFacts, TheUniqueCodeIsStoredAndStableAndTheScreenIsTheFrontendsSize) {
  Sandbox("");
  const std::string code = sdk().GetUniqueCode();
  EXPECT_EQ(code.size(), 32u);
  EXPECT_EQ(sdk().GetUniqueCode(), code);
  std::ifstream stored(data.path() / "device_id");
  std::string line;
  std::getline(stored, line);
  EXPECT_EQ(line, code);
  EXPECT_EQ(sdk().GetOS().rfind("Linux ", 0), 0u) << sdk().GetOS();
  EXPECT_FALSE(sdk().GetDeviceModel().empty());
  EXPECT_EQ(sdk().GetSceenResolution(), "unknown");  // no frontend
  struct Screen final : engine::Frontend {
    engine::ScreenSize screen_size() const override { return {120, 40}; }
    void poll_input(engine::Input&) override {}
    void present(engine::Runtime&) override {}
  } screen;
  rt.set_frontend(&screen);
  EXPECT_EQ(sdk().GetSceenResolution(), "120x40");
  rt.set_frontend(nullptr);
  // A sandbox may fix facts; the others still come from the system.
  Sandbox(R"({"device": {"GetLanguage": "de", "GetSceenResolution": "1080x1920"}})");
  EXPECT_EQ(sdk().GetLanguage(), "de");
  EXPECT_EQ(sdk().GetSceenResolution(), "1080x1920");
  EXPECT_EQ(sdk().GetUniqueCode(), code);
}

}  // namespace
