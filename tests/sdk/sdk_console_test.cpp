// The platform console: lines from the log and from LogScreen, capped, with the platform's tokens
// and signatures masked; its overlay drawn in the GUI pass while F12 has it shown.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/logger.h"
#include "sdk/sdk_console_overlay.h"
#include "sdk_fixture.h"
#include "support/ui_builder.h"

namespace {

using kel::sdk::SdkConsole;

class SdkConsoleTest : public kel::test::SdkTest {};

TEST_F(SdkConsoleTest, KeepsTheNewestLinesUpToTheCap) {
  SdkConsole& console = SdkConsole::instance();
  for (size_t i = 0; i < SdkConsole::kMaxLines + 5; ++i) console.add_line("line " + std::to_string(i));
  EXPECT_EQ(console.size(), SdkConsole::kMaxLines);
  const auto last = console.tail(2);
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[0], "line " + std::to_string(SdkConsole::kMaxLines + 3));
  EXPECT_EQ(last[1], "line " + std::to_string(SdkConsole::kMaxLines + 4));
  console.add_line("two\nlines");
  EXPECT_EQ(console.tail(2), (std::vector<std::string>{"two", "lines"}));
}

TEST_F(SdkConsoleTest, TokensAndSignaturesTheplatformGaveAreMaskedInLogScreenAndLogLines) {
  Sandbox(R"({"GoogleSignIn": {"answer": "onSuccess", "args": ["g-5", "tok-Zq81"]},
              "Pay": {"answer": "onSuccess", "args": ["gem", "o-1", "sig-Wd40", "data-Ab12"]}})");
  SdkConsole::instance().listen_to_log(true);
  sdk().GoogleSignIn([&](bool, const std::optional<std::string>& payload) { sdk().LogScreen("got " + *payload); });
  sdk().Pay("o-1", "gem",
            [&](bool, const std::optional<std::string>& payload) { engine::log().info("paid " + *payload); });
  step();
  SdkConsole::instance().listen_to_log(false);
  std::string all;
  for (const auto& line : SdkConsole::instance().tail(SdkConsole::kMaxLines)) all += line + "\n";
  EXPECT_NE(all.find(R"(got {"id":"g-5","idToken":"<hidden>"})"), std::string::npos) << all;
  EXPECT_NE(all.find(R"(paid {"id":"gem","orderId":"o-1","signature":"<hidden>","signData":"<hidden>"})"),
            std::string::npos)
      << all;
  for (const char* secret : {"tok-Zq81", "sig-Wd40", "data-Ab12"}) EXPECT_EQ(all.find(secret), std::string::npos);
}

TEST_F(SdkConsoleTest, F12ShowsAndHidesTheOverlayInTheGuiPass) {
  kel::test::FixedScreen screen({40, 10});
  rt.set_frontend(&screen);
  auto& overlay = kel::sdk::SdkConsoleOverlay::Install(rt);
  sdk().LogScreen("hello from the script");
  auto press = [&] {
    rt.input().queue_key(engine::KeyCode::F12, true);
    rt.input().queue_key(engine::KeyCode::F12, false);
    step();
  };
  step();
  EXPECT_TRUE(rt.gui().labels().empty());
  press();
  EXPECT_TRUE(overlay.visible());
  const auto& labels = rt.gui().labels();
  ASSERT_EQ(labels.size(), 5u);                                 // the lower half of 10 rows
  EXPECT_EQ(labels.back().rect, (engine::Rect{0, 18, 40, 2}));  // the newest line on the bottom row
  EXPECT_TRUE(labels.back().style.background);
  bool seen = false;
  for (const auto& l : labels) seen = seen || l.text.rfind("hello from the script", 0) == 0;
  EXPECT_TRUE(seen);
  press();
  EXPECT_FALSE(overlay.visible());
  EXPECT_TRUE(rt.gui().labels().empty());
  rt.set_frontend(nullptr);
}

}  // namespace
