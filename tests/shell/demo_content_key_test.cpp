// The demo signed as the build signs it trusts its own content key only: the packed GameConfig
// names the key it was signed with, and a content server on 127.0.0.1 whose version file is
// signed by another key, or not at all, is refused with a clear line while the game goes on to
// its title with what is installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/base/logger.h"
#include "engine/scene/scene_manager.h"
#include "pack/packer.h"
#include "pack/signing.h"
#include "support/boot_game.h"
#include "support/content_server.h"
#include "support/frame_wait.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kRefused = "the remote version file has no valid signature in AssetsVersion.json.sig";
constexpr const char* kCompared = "本次总共需要更新: 0 个文件";
constexpr const char* kTitleUp = "TitlePanel: first frame";

std::string without_line_end(std::string text) {
  text.erase(text.find_last_not_of('\n') + 1);
  return text;
}

std::span<const uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

class DemoContentKey : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy(fs::path(KEL_SOURCE_DIR) / "examples" / "demo", game.source(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    kel::pack::write_key_pair(key);
    kel::pack::pack({game.source(), game.package(), key, {}});
  }
  std::string packed(const std::string& relative) const { return game.package_files().read(relative); }

  kel::test::TempDir keys{"kel_demo_content_key"};
  const std::string key = keys / "content.key";
  kel::test::BootGame game;
};

TEST_F(DemoContentKey, ThePackedConfigurationNamesTheSigningKey) {
  const std::string pub = without_line_end(kel::test::read_file(key + ".pub"));
  const auto config = nlohmann::json::parse(packed("Resources/GameConfig.json"));
  EXPECT_EQ(config.at("m_ContentPublicKey").get<std::string>(), pub);
  EXPECT_EQ(config.at("m_GameId").get<std::string>(), "kel-demo");  // the rest as in the source
  EXPECT_TRUE(kel::pack::verify_hex(bytes_of(packed("StreamingAssets/AssetsVersion.json")),
                                    packed("StreamingAssets/AssetsVersion.json.sig"), pub));
}

TEST_F(DemoContentKey, AVersionFileSignedByAnotherKeyIsRefusedAndTheGameGoesOn) {
  const std::string version = packed("StreamingAssets/AssetsVersion.json");
  kel::test::ContentServer server;
  server.put("/cdn/AssetsVersion.json", version);
  auto config = nlohmann::ordered_json::parse(packed("Resources/GameConfig.json"));
  config["m_CDNUrl"] = server.url("/cdn/");
  game.package_files().write("Resources/GameConfig.json", config.dump(2));

  struct Case {
    const char* name;
    std::optional<std::string> signature;  // none: the server has no signature file
    bool accepted;
  };
  const Case cases[] = {
      {"signed by the package's own key", packed("StreamingAssets/AssetsVersion.json.sig"), true},
      {"signed by another key", kel::pack::sign_hex(bytes_of(version), kel::pack::generate_key_pair().secret_hex),
       false},
      {"not signed", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.signature)
      server.put("/cdn/AssetsVersion.json.sig", *c.signature);
    else
      server.remove("/cdn/AssetsVersion.json.sig");
    engine::LogCapture log;
    kel::test::HostRuntime host(game);
    ASSERT_TRUE(engine::scene_manager(host.rt()).LoadScene("Entrance"));
    ASSERT_TRUE(kel::test::step_until(host.rt(), [&] { return log.contains(kRefused) || log.contains(kCompared); }));
    EXPECT_EQ(log.contains(kRefused), !c.accepted);
    EXPECT_EQ(log.contains(kCompared), c.accepted);
    EXPECT_TRUE(kel::test::step_until(host.rt(), [&] { return log.contains(kTitleUp); })) << "the game stopped";
  }
}

}  // namespace
