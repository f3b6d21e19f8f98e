// REXPaint images: layers and cells read from real gzip files, magenta cells left out, code page
// 437 glyphs, layers merged or kept as frames, and damaged files refused with a reason.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>

#include "motion/motion_build.h"
#include "motion/xp_reader.h"
#include "support/temp_package.h"

using namespace kel::motion;

namespace {

// Written field by field by XpBytes: the format has 10 bytes per cell, while this struct is padded
// to a multiple of four, 12 bytes.
struct XpCell {
  int32_t code;
  uint8_t fg[3];
  uint8_t bg[3];
};
// The magenta background marks a cell as not drawn; a blank glyph on a black background counts as
// drawn.
constexpr XpCell kEmpty{0, {0, 0, 0}, {255, 0, 255}};

// An image's bytes before compression: version, layers, then per layer its size and its cells
// column by column.
std::string XpBytes(const std::vector<std::vector<std::vector<XpCell>>>& layers /* [layer][x][y] */) {
  // The header takes 8 bytes, each layer 8 for width and height, then 10 per cell. TwoLayers()
  // thus gives 8 + 2 * (8 + 4 * 10) = 104 bytes.
  std::string b;
  // Little-endian, lowest byte first. The cast to unsigned makes -1 come out as four 0xFF bytes.
  auto i32 = [&](int32_t v) {
    for (int k = 0; k < 4; ++k) b += static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF);
  };
  i32(-1);
  i32(static_cast<int32_t>(layers.size()));
  for (const auto& layer : layers) {
    i32(static_cast<int32_t>(layer.size()));
    // The height is read from the first column, so a layer needs at least one column and all
    // columns the same length.
    i32(static_cast<int32_t>(layer[0].size()));
    for (const auto& column : layer) {
      for (const XpCell& c : column) {
        i32(c.code);
        b.append(reinterpret_cast<const char*>(c.fg), 3);
        b.append(reinterpret_cast<const char*>(c.bg), 3);
      }
    }
  }
  return b;
}

// The ASSERTs end only this helper, not the calling test. An empty string passes too: gzwrite
// returns 0 for it.
void WriteGz(const std::string& path, const std::string& bytes) {
  gzFile f = gzopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size())), static_cast<int>(bytes.size()));
  gzclose(f);
}

// Two layers of 2 x 2: the bottom one has '@' (red) at (0,0) and a blank glyph at (1,1); the top
// one has 0xDB (full block, green) at (0,0) and (1,0).
std::vector<std::vector<std::vector<XpCell>>> TwoLayers() {
  const XpCell at{'@', {255, 0, 0}, {0, 0, 0}};
  const XpCell blank{' ', {1, 2, 3}, {0, 0, 0}};
  const XpCell block{0xDB, {0, 255, 0}, {0, 0, 0}};
  // The inner lists are columns, not rows: {kEmpty, blank} is x=1, which puts the blank at y=1.
  return {{{at, kEmpty}, {kEmpty, blank}}, {{block, kEmpty}, {block, kEmpty}}};
}

}  // namespace

TEST(MotionXp, ReadsLayersRowByRowWithoutMagentaCells) {
  kel::test::TempPackage dir;
  WriteGz(dir.file("a.xp"), XpBytes(TwoLayers()));
  const XpImage image = ReadXp(dir.file("a.xp"));
  ASSERT_TRUE(image.error.empty()) << image.error;
  ASSERT_EQ(image.layers.size(), 2u);
  const ArtFrame& bottom = image.layers[0];
  EXPECT_EQ(bottom.width, 2);
  EXPECT_EQ(bottom.height, 2);
  ASSERT_EQ(bottom.cells.size(), 2u);
  EXPECT_EQ(bottom.cells[0].glyph, u'@');
  EXPECT_EQ(bottom.cells[0].color, "FF0000");
  EXPECT_EQ(bottom.cells[1].x, 1);
  EXPECT_EQ(bottom.cells[1].y, 1);
  EXPECT_EQ(bottom.cells[1].glyph, u' ');  // a drawn blank
  ASSERT_EQ(image.layers[1].cells.size(), 2u);
  EXPECT_EQ(image.layers[1].cells[0].glyph, u'\u2588');  // code page 437 full block
  // Cells are stored row by row although the file goes column by column: the second block is at
  // (1,0).
  EXPECT_EQ(image.layers[1].cells[1].x, 1);
  EXPECT_EQ(image.layers[1].cells[1].y, 0);

  const ArtFrame merged = MergeLayers(image.layers);
  // (0,0) and (1,0) come from the top layer; the bottom one shows only at (1,1), where the top is
  // empty.
  ASSERT_EQ(merged.cells.size(), 3u);
  EXPECT_EQ(merged.cells[0].glyph, u'\u2588');  // the top layer hides the '@'
  EXPECT_EQ(merged.cells[2].glyph, u' ');
}

TEST(MotionXp, Cp437Glyphs) {
  // Code 0 becomes a blank and code 255 a no-break space; 300 lies outside the code page and turns
  // into '?'.
  const std::pair<uint32_t, char16_t> cases[] = {{0, u' '},         {1, u'\u263A'},    {'A', u'A'},
                                                 {127, u'\u2302'},  {0xB0, u'\u2591'}, {0xB2, u'\u2593'},
                                                 {0xFE, u'\u25A0'}, {0xFF, u'\u00A0'}, {300, u'?'}};
  for (auto [code, glyph] : cases) EXPECT_EQ(Cp437ToUnicode(code), glyph) << code;
}

TEST(MotionXp, ImagesBecomeFramesOfTheirClips) {
  kel::test::TempPackage dir;
  WriteGz(dir.file("a.xp"), XpBytes(TwoLayers()));
  WriteGz(dir.file("b.XP"), XpBytes({TwoLayers()[0]}));
  // The fields in order are the path, clip name, delay, pivot x and y, the event and whether each
  // layer becomes a frame of its own.
  BuildSource a{dir.file("a.xp"), "Idle", 80, 1, 1, R"({"action":0})", false};
  BuildSource b{dir.file("b.XP"), "Idle", 90, 0, 0, "", false};
  BuildSource layers{dir.file("a.xp"), "Atk", 60, 0, 0, "", true};
  // a and b share the clip name, so they become frames of one clip in the order given.
  const BuildResult built = BuildArt({a, b, layers});
  ASSERT_TRUE(built.error.empty()) << built.error;
  ASSERT_EQ(built.art.clips.size(), 2u);
  EXPECT_EQ(built.art.clips[0].name, "Idle");
  ASSERT_EQ(built.art.clips[0].frames.size(), 2u);  // one per image, layers merged
  EXPECT_EQ(built.art.clips[0].frames[0].delay, 80);
  EXPECT_EQ(built.art.clips[0].frames[0].pivotX, 1);
  EXPECT_EQ(built.art.clips[0].frames[0].event, R"({"action":0})");
  EXPECT_EQ(built.art.clips[0].frames[1].delay, 90);
  EXPECT_EQ(built.art.clips[1].name, "Atk");
  ASSERT_EQ(built.art.clips[1].frames.size(), 2u);  // one per layer
  EXPECT_TRUE(built.art.clips[1].frames[1].event.empty());
}

TEST(MotionXp, DamagedImagesAreRefusedWithAReason) {
  kel::test::TempPackage dir;
  const std::string good = XpBytes(TwoLayers());
  // The sample is 104 bytes long. Without the last 5 it ends in the second layer's cells; its
  // first 10 bytes stop after two of the width's four. The bytes 00 01 00 00 claim 256 layers. The
  // last case overwrites the width at offset 8 with 65536 while a single cell follows.
  struct Case {
    std::string name;
    std::string bytes;
    bool gzip;
    const char* reason;
  } const cases[] = {
      {"empty.xp", "", true, "empty"},
      {"cut.xp", good.substr(0, good.size() - 5), true, "ends inside layer 2"},
      {"size.xp", good.substr(0, 10), true, "ends inside layer 1's size"},
      {"layers.xp", std::string("\xff\xff\xff\xff\x00\x01\x00\x00", 8), true, "layers"},
      {"huge.xp", XpBytes({{{kEmpty}}}).replace(8, 4, std::string("\x00\x00\x01\x00", 4)), true, "cells"},
  };
  for (const auto& c : cases) {
    WriteGz(dir.file(c.name), c.bytes);
    const XpImage image = ReadXp(dir.file(c.name));
    EXPECT_NE(image.error.find(c.reason), std::string::npos) << c.name << ": " << image.error;
    EXPECT_TRUE(image.layers.empty()) << c.name;
  }
  // A gzip stream cut short.
  WriteGz(dir.file("whole.xp"), good);
  std::string packed = dir.read("whole.xp");
  // Here the compressed stream itself breaks off, unlike the cases above, whose gzip files are
  // whole. Which message comes is left open.
  dir.write("short.xp", packed.substr(0, packed.size() / 2));
  EXPECT_NE(ReadXp(dir.file("short.xp")).error, "");
  EXPECT_NE(ReadXp(dir.file("missing.xp")).error.find("cannot open"), std::string::npos);
  BuildSource cut;
  cut.path = dir.file("cut.xp");
  const BuildResult built = BuildArt({cut});
  // rfind from position 0 tests for a prefix: BuildArt puts the path before the reason.
  EXPECT_EQ(built.error.rfind(dir.file("cut.xp") + ": ", 0), 0u) << built.error;
}
