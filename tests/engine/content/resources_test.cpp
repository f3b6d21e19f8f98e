// Built-in resources: loaded by name from PACKAGE/Resources, at once or in the background.
#include "engine/content/resources.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <thread>

#include "engine/base/logger.h"
#include "engine/object/runtime.h"
#include "engine/scene/component_types.h"
#include "engine/scene/instantiate.h"
#include "engine/test_components.h"
#include "support/temp_package.h"

namespace {

using engine::Color32;
// Builds a small package on disk, with a config, text files, a 2x2 image and a prefab, and loads
// from it through the Resources object of a Runtime. make_png writes real PNG files, so the tests
// know the colour of each pixel they ask for. Direct loads answer at once, while background loads
// need the Runtime to be stepped, which step_until_done does. Several tests compare pointers,
// because a file that is still held must give the same object again.
constexpr double kFrame = 1.0 / 30;

// A PNG of `rows` (top row first), RGBA, unfiltered.
std::string make_png(int width, const std::vector<std::vector<Color32>>& rows) {
  // PNG numbers are big-endian, so the top byte goes out first: a width of 2 becomes 00 00 00 02.
  auto be32 = [](std::string& s, uint32_t v) {
    for (int i = 3; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // The length counts the data alone, but the CRC covers type and data together, which is why both
  // are joined in body first. An empty IEND therefore states length 0 and still has a CRC over its
  // four type bytes.
  auto chunk = [&](std::string& out, const char* type, const std::string& data) {
    be32(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    be32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
  };
  std::string raw;
  for (const auto& row : rows) {
    // Each row of the stream begins with its filter byte; 0 says that the pixels follow unchanged.
    raw += '\0';
    for (const auto& p : row)
      raw += {static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b), static_cast<char>(p.a)};
  }
  // compressBound gives the worst-case size and compress puts the real one back into size. Without
  // the resize afterwards, the unused tail would be counted as image data.
  uLongf size = compressBound(raw.size());
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
  packed.resize(size);
  std::string header;
  // Each row has to hold exactly `width` pixels, since the height comes from the rows but the
  // width only from the argument.
  be32(header, static_cast<uint32_t>(width));
  be32(header, static_cast<uint32_t>(rows.size()));
  header += {8, 6, 0, 0, 0};  // 8 bits, RGBA
  // No byte of the signature is zero, so a plain literal carries all eight of them into the
  // string.
  std::string png = "\x89PNG\r\n\x1a\n";
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", packed);
  chunk(png, "IEND", "");
  return png;
}

const Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kClear{0, 0, 0, 0};

// The order of the members matters: rt is built from clock, and resources is obtained from rt.
struct ResourcesFixture : ::testing::Test {
  kel::test::TempPackage package;
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  engine::Resources& resources = engine::resources(rt);

  void SetUp() override {
    // Must come before a prefab is instantiated: UIRoot.prefab names the type Test.Panel, which
    // the registry has to know by then.
    testcomp::register_test_components(engine::component_registry(rt));
    rt.application().set_package(package.path());
    package.write("Resources/GameConfig.json", R"({"m_Version": "1.0.5"})");
    package.write("Resources/Notes/readme.txt", "\xEF\xBB\xBFhello");
    package.write("Resources/main.lua.txt", "return 1");
    package.write("Resources/Icon/dot.png", make_png(2, {{kRed, kGreen}, {kBlue, kClear}}));
    package.write("Resources/UIRoot.prefab",
                  R"({"name": "UIRoot", "components": [{"type": "Test.Panel", "m_Icon": "Icon/dot"}]})");
  }

  // Limited by 20 seconds of real time and not by a number of frames, because background work
  // takes real time while frames on a manual clock take almost none. The yield gives other threads
  // a chance to run. On a timeout it returns false, so the caller's assertion fails instead of the
  // test hanging.
  bool step_until_done(const engine::AsyncOperation& op) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!op.isDone() && std::chrono::steady_clock::now() < give_up) {
      rt.step(kFrame);
      std::this_thread::yield();
    }
    return op.isDone();
  }
};

TEST_F(ResourcesFixture, EachKindLoadsByItsNameWithoutExtension) {
  auto config = resources.Load<engine::TextAsset>("GameConfig");
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->text(), R"({"m_Version": "1.0.5"})");
  EXPECT_EQ(config->name(), "GameConfig");
  EXPECT_EQ(config->path(), "GameConfig");

  auto readme = resources.Load<engine::TextAsset>("Notes/readme");
  ASSERT_NE(readme, nullptr);
  EXPECT_EQ(readme->text(), "hello");     // the byte-order mark is not text
  // The mark is three bytes and "hello" five, which makes 8.
  EXPECT_EQ(readme->bytes().size(), 8u);  // but the bytes are the file's
  // Only the last extension is left off: main.lua.txt is asked for as main.lua.
  EXPECT_EQ(resources.Load<engine::TextAsset>("main.lua")->text(), "return 1");

  auto sprite = resources.Load<engine::Sprite>("Icon/dot");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->name(), "dot");
  EXPECT_EQ(sprite->rect, (engine::Rect{0, 0, 2, 2}));
  auto texture = resources.Load<engine::Texture2D>("Icon/dot");
  // Asked for as a sprite or as a texture, the file gives one and the same texture object.
  ASSERT_EQ(texture, sprite->texture());
  // make_png took the rows from the top, {red, green} and then {blue, clear}. GetPixel counts y
  // from the bottom, so the second row given is y 0 and blue is at (0, 0).
  EXPECT_EQ(texture->GetPixel(0, 0), kBlue);  // row 0 is the bottom
  EXPECT_EQ(texture->GetPixel(0, 1), kRed);
  EXPECT_EQ(texture->GetPixel(1, 1), kGreen);
  EXPECT_EQ(texture->GetPixel(1, 0), kClear);

  // A resource prefab finds the assets it names among the resources.
  auto prefab = resources.Load<engine::PrefabAsset>("UIRoot");
  ASSERT_NE(prefab, nullptr);
  auto& root = engine::Instantiate(*prefab);
  // The prefab holds only the name "Icon/dot"; the equal pointers show that it was given the
  // sprite already held here, not a second copy.
  EXPECT_EQ(root.GetComponent<testcomp::Panel>()->m_Icon, sprite);
}

TEST_F(ResourcesFixture, OneObjectPerFileWhileItIsHeld) {
  auto a = resources.Load("GameConfig");
  EXPECT_EQ(resources.Load("GameConfig"), a);
  // A weak pointer watches the asset without holding it, so its expiry after the reset shows that
  // Resources keeps no owning reference itself.
  std::weak_ptr<engine::Asset> gone = a;
  a.reset();
  EXPECT_TRUE(gone.expired());
  package.write("Resources/GameConfig.json", "{}");
  EXPECT_EQ(resources.Load<engine::TextAsset>("GameConfig")->text(), "{}");  // read afresh
}

TEST_F(ResourcesFixture, SharedNamesPickByTypeThenByFileName) {
  package.write("Resources/Icon/dot.txt", "a dot");
  package.write("Resources/Icon/dot.png.meta", "ignored");
  EXPECT_NE(std::dynamic_pointer_cast<engine::Sprite>(resources.Load("Icon/dot")), nullptr);  // dot.png < dot.txt
  // dot.png sorts first but is no TextAsset, so the typed load passes over it.
  EXPECT_EQ(resources.Load<engine::TextAsset>("Icon/dot")->text(), "a dot");
  EXPECT_EQ(resources.Load("Icon/dot.png"), nullptr);  // names have no extension; .meta files are not assets
}

TEST_F(ResourcesFixture, MissingBrokenAndUnsafeNamesGiveNothing) {
  package.write("secret.txt", "outside");
  package.write("Resources/Icon/broken.png", "not a png at all");
  engine::LogCapture log;
  EXPECT_EQ(resources.Load("Nope"), nullptr);
  EXPECT_EQ(log.count("", static_cast<int>(engine::LogLevel::Error)), 0);  // absent is not an error
  EXPECT_EQ(resources.Load("Icon/broken"), nullptr);
  EXPECT_TRUE(log.contains("Resources: cannot load 'Resources/Icon/broken.png': not a readable PNG image"))
      << log.text();
  // Covers climbing out at the start and in the middle, an absolute path, an empty part and a
  // backslash. secret.txt does exist just above Resources/, so '../secret' would find it if the
  // name were simply joined to the folder.
  for (const char* name : {"../secret", "/etc/passwd", "Icon/../../secret", "Icon//dot", "Icon\\dot"}) {
    EXPECT_EQ(resources.Load(name), nullptr) << name;
  }
  EXPECT_TRUE(log.contains("Resources: the name '../secret' is not a plain path below Resources/"));
  EXPECT_TRUE(resources.LoadAll("..").empty());
}

TEST_F(ResourcesFixture, LoadAllTakesAFolderAndItsSubfoldersInPathOrder) {
  package.write("Resources/Icon/a.png", make_png(1, {{kRed}}));
  package.write("Resources/Icon/sub/c.png", make_png(1, {{kGreen}}));
  package.write("Resources/Icon/b.txt", "text");
  auto sprites = resources.LoadAll<engine::Sprite>("Icon");
  std::vector<std::string> names;
  for (const auto& s : sprites) names.push_back(s->path());
  // b.txt lies in the same folder but is no sprite; the untyped LoadAll below counts it too, which
  // makes 4.
  EXPECT_EQ(names, (std::vector<std::string>{"Icon/a", "Icon/dot", "Icon/sub/c"}));
  EXPECT_EQ(resources.LoadAll("Icon").size(), 4u);
  EXPECT_TRUE(resources.LoadAll("Nope").empty());
}

TEST_F(ResourcesFixture, BackgroundLoadsCompleteInALaterFrame) {
  auto request = resources.LoadAsync("Icon/dot");
  EXPECT_FALSE(request->isDone());
  ASSERT_TRUE(step_until_done(*request));
  auto sprite = request->asset_as<engine::Sprite>();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(resources.Load<engine::Sprite>("Icon/dot"), sprite);  // the same object as a direct load

  // Already loaded, or missing: done at the end of the next frame, not before.
  auto again = resources.LoadAsync("Icon/dot");
  auto missing = resources.LoadAsync("Nope");
  EXPECT_FALSE(again->isDone());
  EXPECT_FALSE(missing->isDone());
  // One step is enough for both, as neither has a file left to read.
  rt.step(kFrame);
  EXPECT_TRUE(again->isDone());
  EXPECT_EQ(again->asset(), sprite);
  EXPECT_TRUE(missing->isDone());
  EXPECT_EQ(missing->asset(), nullptr);
}

}  // namespace
