// The game configuration: read once from the built-in resource, its enumerations by name or
// number, the request version, and the paths.
#include "shell/config/game_config.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/base/logger.h"
#include "engine/object/runtime.h"
#include "shell/config/path_config.h"
#include "support/temp_package.h"

namespace {

// The platform is written as a number and the build type and load mode by name, so one read covers
// both spellings of an enumeration. Version 1.0.5 and channel 100 are also the operands of the
// request version checked below.
constexpr const char* kConfig = R"({
  "m_DefaultLanguage": "en_US", "m_PHPUrl": "http://127.0.0.1:8080/api", "m_CDNUrl": "http://127.0.0.1:8081/cdn",
  "m_PlatformId": "p1", "m_AreaId": "a2", "m_ChannelId": "100", "m_GameId": "kel", "m_Version": "1.0.5",
  "m_DevicePlatform": 1, "m_BuildType": "Debug", "m_AssetLoadMode": "AssetBundle"
})";

// GameConfig and PathConfig hold static state that outlives a test, so the fixture resets both at
// each end. The clock is declared before the runtime built on it, and so is destroyed after it.
struct ConfigFixture : ::testing::Test {
  kel::test::TempPackage package;
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  void SetUp() override {
    GameConfig::ResetForTests();
    PathConfig::ResetForTests();
    // The package must be set before a test first asks for a configuration or a path, since both
    // are kept from their first use.
    rt.application().set_package(package.path());
    rt.application().persistentDataPath = package.path() + "/data";
  }
  // TearDown runs before the fixture's members are destroyed, so the held configuration and paths
  // are dropped while the runtime and package still exist.
  void TearDown() override {
    GameConfig::ResetForTests();
    PathConfig::ResetForTests();
  }
};

// The file is deleted between two calls, and the same pointer must come back, which proves that
// the object is kept and not merely rebuilt with equal values.
TEST_F(ConfigFixture, GetReadsTheResourceOnceAndHoldsIt) {
  package.write("Resources/GameConfig.json", kConfig);
  GameConfig* first = GameConfig::Get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->DefaultLanguage(), ZORVLanguage::en_US);
  EXPECT_EQ(first->PHPUrl(), "http://127.0.0.1:8080/api");
  EXPECT_EQ(first->CDNUrl(), "http://127.0.0.1:8081/cdn");
  EXPECT_EQ(first->PlatformId(), "p1");
  EXPECT_EQ(first->AreaId(), "a2");
  EXPECT_EQ(first->ChannelId(), "100");
  EXPECT_EQ(first->GameId(), "kel");
  EXPECT_EQ(first->Version(), "1.0.5");
  EXPECT_EQ(first->DevicePlatform(), E_DevicePlatform::android);  // by number
  EXPECT_EQ(first->BuildType(), E_BuildType::Debug);              // by name
  EXPECT_EQ(first->AssetLoadMode(), E_AssetLoadMode::AssetBundle);
  // The channel is added to the last part of the version: 5 + 100 = 105, with "1.0." kept in
  // front.
  EXPECT_EQ(first->PhpReqVersion(), "1.0.105");

  // Held, not read again: the second call does not even need the file.
  package.remove("Resources/GameConfig.json");
  EXPECT_EQ(GameConfig::Get(), first);
}

// A failed read must not be remembered. There is no reset between the two calls, so the second
// succeeds only if the null result was not cached.
TEST_F(ConfigFixture, AMissingResourceGivesNothingAndTheNextCallTriesAgain) {
  engine::LogCapture log;
  EXPECT_EQ(GameConfig::Get(), nullptr);
  EXPECT_TRUE(log.contains("GameConfig: the built-in resource \"GameConfig\" is missing"));
  package.write("Resources/GameConfig.json", kConfig);
  ASSERT_NE(GameConfig::Get(), nullptr);
  EXPECT_EQ(GameConfig::Get()->GameId(), "kel");
}

// A number no double holds escaped the reader as out_of_range, past a handler of parse errors only,
// and the boot stopped on a blank screen.
TEST_F(ConfigFixture, TextThatIsNoConfigurationIsRefusedWithItsReason) {
  // 1e400 is too large for a double, so the JSON library throws out_of_range and not parse_error.
  // The second text lacks its closing brace, and 300 open brackets pass the limit of 256 levels.
  // 1e30 does fit a double, so that text parses and only the conversion to the enumeration fails.
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {R"({"m_GameId": "kel", "m_DevicePlatform": 1e400})",
       "Resources/GameConfig: not valid JSON: [json.exception.out_of_range.406] number overflow parsing '1e400'"},
      {R"({"m_GameId": "kel")", "Resources/GameConfig: not valid JSON: [json.exception.parse_error"},
      {std::string(300, '['), "Resources/GameConfig: arrays and objects nested deeper than 256 levels"},
      {R"({"m_GameId": "kel", "m_DevicePlatform": 1e30})",
       "Resources/GameConfig: field 'm_DevicePlatform'"},  // read, the field refused
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Without this reset, a configuration held from one row would be returned for the next and its
    // text would never be read.
    GameConfig::ResetForTests();
    package.write("Resources/GameConfig.json", c.text);
    engine::LogCapture log;
    GameConfig* config = GameConfig::Get();
    EXPECT_TRUE(log.contains(c.message, static_cast<int>(engine::LogLevel::Error))) << log.text();
    // Rows whose text cannot be parsed may give null, so the pointer is tested first. Where an
    // object does come back, the good field beside the refused one must have survived.
    if (config) {
      EXPECT_EQ(config->GameId(), "kel");
    }
  }
}

// Generate hands back a separate object and leaves the held one alone: afterwards Get must return
// the same pointer, still at version 1.0.5.
TEST_F(ConfigFixture, GenerateMakesAConfigurationWithoutTouchingTheOneInUse) {
  package.write("Resources/GameConfig.json", kConfig);
  GameConfig* in_use = GameConfig::Get();
  // Many neighbouring parameters are plain strings, which the compiler cannot tell apart. Each
  // gets a different value here so that two swapped arguments would show up in the checks.
  auto made = GameConfig::Generate(ZORVLanguage::ja_JP, "php", "cdn", "2.3.0", E_DevicePlatform::ios, "pl", "ar", "gm",
                                   "0", E_BuildType::Release, E_AssetLoadMode::LocalResources);
  EXPECT_EQ(made->DefaultLanguage(), ZORVLanguage::ja_JP);
  EXPECT_EQ(made->PHPUrl(), "php");
  EXPECT_EQ(made->CDNUrl(), "cdn");
  EXPECT_EQ(made->Version(), "2.3.0");
  EXPECT_EQ(made->DevicePlatform(), E_DevicePlatform::ios);
  EXPECT_EQ(made->PlatformId(), "pl");
  EXPECT_EQ(made->AreaId(), "ar");
  EXPECT_EQ(made->GameId(), "gm");
  EXPECT_EQ(made->ChannelId(), "0");
  EXPECT_EQ(made->BuildType(), E_BuildType::Release);
  EXPECT_EQ(made->AssetLoadMode(), E_AssetLoadMode::LocalResources);
  EXPECT_EQ(GameConfig::Get(), in_use);
  EXPECT_EQ(GameConfig::Get()->Version(), "1.0.5");
}

// A bad field costs only itself: it is logged and left at a default while the rest is read. Only
// text whose root is not a readable object gives null.
TEST_F(ConfigFixture, ANewConfigurationSpeaksChineseAndFileDefaultsFollowIt) {
  EXPECT_EQ(GameConfig().DefaultLanguage(), ZORVLanguage::zh_CN);
  engine::LogCapture log;
  // Three kinds of trouble in one text: "Beta" is not a name of the enumeration, 7 is an integer
  // where text is expected, and m_Extra is unknown. m_Version is the one good field.
  auto c = GameConfig::FromJson(R"({"m_Version": "3", "m_BuildType": "Beta", "m_ChannelId": 7, "m_Extra": 1})",
                                "Resources/GameConfig");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->DefaultLanguage(), ZORVLanguage::zh_CN);
  EXPECT_EQ(c->Version(), "3");  // the good fields are kept
  // The refused "Beta" leaves Release, so a misspelt build type does not turn into a debug build.
  EXPECT_EQ(c->BuildType(), E_BuildType::Release);
  EXPECT_TRUE(log.contains("Resources/GameConfig: field 'm_BuildType': expected one of Release, Debug or a number"));
  EXPECT_TRUE(log.contains("Resources/GameConfig: field 'm_ChannelId': expected a string, got an integer 7"));
  EXPECT_TRUE(log.contains("field 'm_Extra': no such field"));
  // An array is valid JSON but has no fields, and "{" does not parse. Both give null, not a
  // configuration made of defaults.
  EXPECT_EQ(GameConfig::FromJson("[1, 2]", "Resources/GameConfig"), nullptr);
  EXPECT_EQ(GameConfig::FromJson("{", "Resources/GameConfig"), nullptr);
}

TEST(PhpReqVersion, AddsTheChannelToTheLastVersionNumber) {
  // A version without dots is itself the last part, so "5" with channel 3 gives 8. The part is
  // read as a signed number: -3 + 1 = -2.
  struct Case {
    const char* version;
    const char* channel;
    const char* expected;
  } cases[] = {
      {"1.0.5", "100", "1.0.105"},  {"5", "3", "8"},
      {"2.3.0", "0", "2.3.0"},      {"1.0.05", "0", "1.0.5"},                   // the decimal value, not the digits
      {"1.2.3.4", "6", "1.2.3.10"},                                             // only the last part counts
      {"1.0.-3", "1", "1.0.-2"},    {"1.0.2147483647", "1", "1.0.2147483648"},  // summed wide, not wrapped
  };
  for (const auto& c : cases) {
    // Generate needs neither a package nor a runtime, which is why these tests do without the
    // fixture.
    auto config = GameConfig::Generate(ZORVLanguage::en_US, "", "", c.version, E_DevicePlatform::pc, "", "", "",
                                       c.channel, E_BuildType::Release, E_AssetLoadMode::AssetBundle);
    EXPECT_EQ(config->PhpReqVersion(), c.expected) << c.version << " + " << c.channel;
  }
}

TEST(PhpReqVersion, TextThatIsNoNumberIsAFormatError) {
  // The 32-bit limit applies to each operand, not to the sum: channel 2147483648 is refused here,
  // while the same number is a valid result in the test above. An empty last part or channel is an
  // error and does not count as zero.
  struct Case {
    const char* version;
    const char* channel;
    const char* message;
  } cases[] = {
      {"1.0.x", "1", "PhpReqVersion: the version '1.0.x' ends in 'x', which is not a decimal 32-bit integer"},
      {"1.0.", "1", "the version '1.0.' ends in ''"},
      {"", "1", "the version '' ends in ''"},
      {"1.0.5", "abc", "PhpReqVersion: the channel id is 'abc', which is not a decimal 32-bit integer"},
      {"1.0.5", "", "the channel id is ''"},
      {"1.0.0x10", "0", "ends in '0x10'"},
      {"1.0.5", "2147483648", "the channel id is '2147483648'"},  // beyond 32 bits
  };
  for (const auto& c : cases) {
    auto config = GameConfig::Generate(ZORVLanguage::en_US, "", "", c.version, E_DevicePlatform::pc, "", "", "",
                                       c.channel, E_BuildType::Release, E_AssetLoadMode::AssetBundle);
    // The exception is caught by hand because its message is checked too. A call that returns
    // normally reaches ADD_FAILURE, and an exception of another type escapes and fails the test.
    try {
      config->PhpReqVersion();
      ADD_FAILURE() << "no error for " << c.version << " + " << c.channel;
    } catch (const kel::config::FormatException& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// Covers the whole life of a request: started, shared by a second caller, completed by stepping
// the runtime, then used by Get.
TEST_F(ConfigFixture, LoadAsyncTakesTheConfigurationWhenTheRequestCompletes) {
  package.write("Resources/GameConfig.json", kConfig);
  auto request = GameConfig::LoadAsync();
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(GameConfig::LoadAsync(), request);  // one load at a time
  // The deadline is in real time, since the fixture's own clock is a manual one. A request that
  // never completes then fails the assertion below instead of hanging the test run.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!request->isDone() && std::chrono::steady_clock::now() < give_up) {
    rt.step(1.0 / 30);
    std::this_thread::yield();
  }
  ASSERT_TRUE(request->isDone());
  package.remove("Resources/GameConfig.json");
  ASSERT_NE(GameConfig::Get(), nullptr);  // taken from the request, not read again
  EXPECT_EQ(GameConfig::Get()->GameId(), "kel");
  // Even after completion the same request is returned, so a late caller sees one that is already
  // done.
  EXPECT_EQ(GameConfig::LoadAsync(), request);
}

// When Get has already read the file there is nothing to load and no request to share, so callers
// of LoadAsync must be ready for null.
TEST_F(ConfigFixture, LoadAsyncAfterGetHasNoRequest) {
  package.write("Resources/GameConfig.json", kConfig);
  ASSERT_NE(GameConfig::Get(), nullptr);
  EXPECT_EQ(GameConfig::LoadAsync(), nullptr);
}

// The file says AssetBundle, but the development flag wins and LocalResources is reported.
TEST_F(ConfigFixture, ADevelopmentRunReadsScriptsFromPlainFiles) {
  package.write("Resources/GameConfig.json", kConfig);
  rt.application().developmentRun = true;
  EXPECT_EQ(GameConfig::Get()->AssetLoadMode(), E_AssetLoadMode::LocalResources);
}

// Only the external path waits for Init; the package paths can be used before it.
TEST_F(ConfigFixture, PathsFollowThePackageAndTheWritableFolder) {
  EXPECT_EQ(PathConfig::ExternalStorePath(), "");  // until Init
  EXPECT_EQ(PathConfig::PackResources(), package.path() + "/PackResources/");
  EXPECT_EQ(PathConfig::LuaFilePath_Editor(), package.path() + "/LuaScripts/");
  // The package's, not the working directory's.
  EXPECT_EQ(PathConfig::ProjectAssetPkgRes(), package.path() + "/Assets/PackResources/");
  PathConfig::Init();
  // The writable folder was set without a trailing slash, and Init's result has one, so file names
  // can be appended directly.
  EXPECT_EQ(PathConfig::ExternalStorePath(), package.path() + "/data/");
  EXPECT_EQ(PathConfig::LuaFilePath_Release(), package.path() + "/data/Lua/");
  // Fixed at first use: a later package change does not move them.
  rt.application().set_package("/elsewhere");
  EXPECT_EQ(PathConfig::PackResources(), package.path() + "/PackResources/");
}

}  // namespace

// kel run --set: fields by their file names, the game's own settings beside the stored ones, and
// values refused before the run starts.
TEST_F(ConfigFixture, OverridesReplaceFieldsAndSettingsOfEveryConfigurationRead) {
  // Every override arrives as text and is converted to its field's type, so "64" becomes the
  // integer 64. loginServer is no field of the configuration and therefore lands among the
  // settings.
  GameConfig::SetOverrides({{"m_CDNUrl", "http://127.0.0.1:9/"},
                            {"m_ScriptMemoryBudgetMB", "64"},
                            {"m_AssetLoadMode", "LocalResources"},
                            {"loginServer", "127.0.0.1:7001"}});
  auto c = GameConfig::FromJson(
      R"({"m_CDNUrl": "http://cdn", "m_Version": "1.0", "m_AssetLoadMode": "AssetBundle",
          "m_Settings": {"loginServer": "stored", "gameServer": "127.0.0.1:7002"}})",
      "test");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->CDNUrl(), "http://127.0.0.1:9/");
  EXPECT_EQ(c->ScriptMemoryBudgetMB(), 64);
  EXPECT_EQ(c->Version(), "1.0") << "a field not overridden keeps its stored value";
  // The override beats the stored loginServer, while gameServer, which has none, keeps its stored
  // value. Overriding one key does not replace the whole settings object.
  EXPECT_EQ(c->Setting("loginServer"), "127.0.0.1:7001");
  EXPECT_EQ(c->Setting("gameServer"), "127.0.0.1:7002");
  // An unknown setting is nullopt, which a caller can tell from one set to an empty string.
  EXPECT_EQ(c->Setting("missing"), std::nullopt);

  // A misspelt name such as m_CDNUlr is refused, while "anything" passes as a setting of the game.
  // An empty value is accepted, an empty key is not.
  struct Case {
    const char* key;
    const char* value;
    const char* why;  // empty: accepted
  } cases[] = {
      {"m_CDNUrl", "", ""},
      {"m_ChannelId", "100", ""},  // a text field takes digits as text
      {"anything", "goes", ""},
      {"m_CDNUlr", "x", "GameConfig has no field m_CDNUlr"},
      {"m_ScriptMemoryBudgetMB", "lots", "m_ScriptMemoryBudgetMB is a whole number, not 'lots'"},
      {"m_AssetLoadMode", "Sometimes", "m_AssetLoadMode cannot be 'Sometimes'"},
      {"m_Settings", "{}", "m_Settings is set one key at a time"},
      {"", "x", "the key is empty"},
  };
  for (const auto& k : cases) {
    const std::string why = GameConfig::CheckOverride(k.key, k.value);
    // Accepted rows must return exactly an empty string, because the returned text is itself the
    // verdict. Refused rows need only contain the expected reason.
    if (*k.why == '\0') {
      EXPECT_EQ(why, "") << k.key;
    } else {
      EXPECT_NE(why.find(k.why), std::string::npos) << k.key << ": " << why;
    }
  }
  // Overrides apply to each later read until replaced, so an empty set is installed and the stored
  // address must show again.
  GameConfig::SetOverrides({});
  EXPECT_EQ(GameConfig::FromJson(R"({"m_CDNUrl": "http://cdn"})", "test")->CDNUrl(), "http://cdn");
}

TEST_F(ConfigFixture, SettingsThatAreNotStringsAreReportedAndSkipped) {
  auto sink = std::make_shared<engine::MemorySink>();
  engine::log().add_sink(sink);
  auto c = GameConfig::FromJson(R"({"m_Settings": {"port": 7001, "host": "h"}})", "test");
  // The sink is removed before the first assertion, since a failing ASSERT returns at once and
  // would leave it attached to the shared log.
  engine::log().remove_sink(sink);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Setting("host"), "h");
  EXPECT_EQ(c->Setting("port"), std::nullopt);
  const auto entries = sink->entries();
  // Exactly one entry: the number is reported once, and the valid host beside it causes no
  // message.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_NE(entries[0].line.find("m_Settings.port must be a string"), std::string::npos) << entries[0].line;
}
