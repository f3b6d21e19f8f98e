// Screenshots: text with trailing blanks dropped, ANSI colours, and PNG images drawn with the
// monospaced font, read back and checked pixel by pixel.
#include "frontend/screenshot.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using kel::frontend::Cell;
using kel::frontend::CellBuffer;

std::string temp_path(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("kel_shot_") + std::to_string(::getpid()) + name))
      .string();
}

CellBuffer sample() {
  CellBuffer b(4, 2);
  b.at(0, 0) = {U'A', 0xFF0000, 0x000000};
  b.at(1, 0) = {U'\u2580', 0x00FF00, 0x0000FF};
  b.at(0, 1) = {U'\x1b', 0xFFFFFF, 0x000000};  // never written as it is
  b.at(1, 1) = {U'\u4E2D', 0xFFFFFF, 0x000000};
  return b;
}

TEST(Screenshot, TextDropsTrailingBlanksAndShowsOnlyOneCellGlyphs) {
  EXPECT_EQ(kel::frontend::to_text(sample()), "A\xE2\x96\x80\n??\n");
  EXPECT_EQ(kel::frontend::to_text(CellBuffer(3, 2)), "\n\n");
}

TEST(Screenshot, AnsiSetsColoursOnlyWhenTheyChange) {
  CellBuffer b(3, 1);
  b.at(0, 0) = {U'a', 0xFF0000, 0x000000};
  b.at(1, 0) = {U'b', 0xFF0000, 0x000000};
  b.at(2, 0) = {U' ', 0x123456, 0x0000FF};  // a blank needs no foreground
  EXPECT_EQ(kel::frontend::to_ansi(b), "\x1b[38;2;255;0;0;48;2;0;0;0mab\x1b[48;2;0;0;255m \x1b[0m\n");
}

TEST(Screenshot, PngDrawsEachCellWithTheFont) {
  const std::string path = temp_path("a.png");
  std::string error;
  ASSERT_TRUE(kel::frontend::write_screenshot(sample(), path, error)) << error;
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 4 * kel::frontend::kPngCellWidth);
  EXPECT_EQ(h, 2 * kel::frontend::kPngCellHeight);
  auto pixel = [&](int x, int y) {
    const unsigned char* p = px + (y * w + x) * 3;
    return (static_cast<uint32_t>(p[0]) << 16) | (p[1] << 8) | p[2];
  };
  // The half block: exactly its upper colour above the middle and its lower colour below.
  EXPECT_EQ(pixel(10 + 5, 2), 0x00FF00u);
  EXPECT_EQ(pixel(10 + 5, 9), 0x00FF00u);
  EXPECT_EQ(pixel(10 + 5, 10), 0x0000FFu);
  EXPECT_EQ(pixel(10 + 5, 19), 0x0000FFu);
  // The 'A' has red ink (blended with black at its edges) and its corners are background.
  int inked = 0, full = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 10; ++x) {
      const uint32_t c = pixel(x, y);
      inked += (c & 0x00FFFF) == 0 && (c >> 16) >= 0x80;
      full += c == 0xFF0000u;
    }
  }
  EXPECT_GT(inked, 15);
  EXPECT_GT(full, 0);
  EXPECT_EQ(pixel(0, 0), 0x000000u);
  stbi_image_free(px);
  std::remove(path.c_str());
}

TEST(Screenshot, FailuresAreReportedAndLeaveNoFile) {
  std::string error;
  EXPECT_FALSE(kel::frontend::write_screenshot(sample(), temp_path("a.bmp"), error));
  EXPECT_NE(error.find(".txt, .ansi or .png"), std::string::npos);
  EXPECT_FALSE(kel::frontend::write_screenshot(sample(), "/nonexistent-dir/x.txt", error));
  EXPECT_NE(error.find("cannot write"), std::string::npos);
  const std::string path = temp_path("b.png");
  EXPECT_FALSE(kel::frontend::write_png(sample(), path, error, "/nonexistent/font.ttf"));
  EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(path));
  // A text screenshot replaces an older file whole.
  const std::string txt = temp_path("c.txt");
  std::ofstream(txt) << "old content that is longer than the new one\n";
  ASSERT_TRUE(kel::frontend::write_screenshot(CellBuffer(1, 1), txt, error)) << error;
  std::ifstream f(txt);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>()), "\n");
  std::remove(txt.c_str());
}

}  // namespace

namespace {

using kel::frontend::kWideTail;

CellBuffer wide_sample() {
  CellBuffer b(5, 1);
  b.at(0, 0) = {U'a', 0xFFFFFF, 0x000000};
  b.at(1, 0) = {U'\u4E2D', 0xFF0000, 0x000000};
  b.at(2, 0) = {kWideTail, 0xFF0000, 0x000000};
  b.at(3, 0) = {kWideTail, 0xFF0000, 0x000000};  // a tail without its glyph: a blank
  b.at(4, 0) = {U'b', 0xFFFFFF, 0x000000};
  return b;
}

TEST(Screenshot, AWideGlyphIsOneCharacterForItsTwoCells) {
  EXPECT_EQ(kel::frontend::to_text(wide_sample()), "a\xE4\xB8\xAD b\n");
  EXPECT_NE(kel::frontend::to_ansi(wide_sample()).find("\xE4\xB8\xAD \x1b[38;2;255;255;255mb"), std::string::npos)
      << kel::frontend::to_ansi(wide_sample());
}

TEST(Screenshot, PngDrawsAWideGlyphAcrossItsCellsWithTheCjkFont) {
  if (!std::filesystem::exists(kel::frontend::kScreenshotWideFont)) GTEST_SKIP() << "no CJK font installed";
  const std::string path = temp_path("wide.png");
  std::string error;
  ASSERT_TRUE(kel::frontend::write_screenshot(wide_sample(), path, error)) << error;
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr);
  // Red ink in both cells of the glyph (中 reaches across the middle), none in the lone tail.
  auto red_in = [&](int cell) {
    int inked = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = cell * kel::frontend::kPngCellWidth; x < (cell + 1) * kel::frontend::kPngCellWidth; ++x) {
        const unsigned char* p = px + (y * w + x) * 3;
        inked += p[0] >= 0x80 && p[1] == 0 && p[2] == 0;
      }
    }
    return inked;
  };
  EXPECT_GT(red_in(1), 10);
  EXPECT_GT(red_in(2), 10);
  EXPECT_EQ(red_in(3), 0);
  stbi_image_free(px);
  std::remove(path.c_str());
  // Without the CJK font the glyph is the missing glyph in each cell, and the screenshot is made.
  ASSERT_TRUE(kel::frontend::write_png(wide_sample(), path, error, kel::frontend::kScreenshotFont, "/nonexistent.ttc"))
      << error;
  std::remove(path.c_str());
}

}  // namespace
