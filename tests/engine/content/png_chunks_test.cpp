// PNG chunks checked before stb_image reads the file: a chunk stating more bytes than the file
// has is refused (stb_image would allocate the stated size first), empty data chunks are dropped
// (it copies a first empty IDAT into a buffer it has not allocated yet), the image otherwise
// unchanged. The fixtures are the files the PNG fuzz harness found.
#include "engine/content/png_chunks.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/content/asset.h"
#include "engine/content/asset_types.h"
#include "support/packed_game.h"
#include "support/temp_dir.h"

namespace {

const std::string kEmptyIdat("\0\0\0\0IDAT\x35\xaf\x06\x1e", 12);

// `png` with an empty IDAT chunk before its first data chunk.
std::string with_empty_idat(const std::string& png) {
  std::string out = png;
  out.insert(out.find("IDAT") - 4, kEmptyIdat);
  return out;
}

std::shared_ptr<engine::Texture2D> texture_of(const std::string& bytes) {
  auto decoded = engine::decode_asset("t.png", bytes, "t.png");
  auto sprite = std::dynamic_pointer_cast<engine::Sprite>(decoded.asset);
  return sprite ? sprite->texture() : nullptr;
}

TEST(PngChunks, EmptyDataChunksAreDroppedAndNothingElse) {
  const std::string png = kel::test::png_bytes(3, 2, {10, 20, 30, 255});
  const std::string found = kel::test::read_file(std::string(KEL_TEST_FIXTURES) + "/content/empty_first_idat.png");
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"a plain PNG", png, std::nullopt},
      {"an empty IDAT first", with_empty_idat(png), png},
      {"two empty IDATs", with_empty_idat(with_empty_idat(png)), png},
      {"the fuzzer's file", found, found.substr(0, 33) + found.substr(45)},
      {"no PNG", "GIF89a", std::nullopt},
      {"a PNG cut inside its first chunk", png.substr(0, 20), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::without_empty_data_chunks(c.bytes), c.expected) << c.name;
  }
}

TEST(PngChunks, AChunkStatingMoreThanTheFileHasIsRefusedBeforeDecoding) {
  const std::string png = kel::test::png_bytes(3, 2, {10, 20, 30, 255});
  const std::string past_the_end =
      kel::test::read_file(std::string(KEL_TEST_FIXTURES) + "/content/chunk_past_the_end.png");
  const std::string header_at_the_end =
      kel::test::read_file(std::string(KEL_TEST_FIXTURES) + "/content/chunk_header_at_the_end.png");
  struct Case {
    const char* name;
    std::string bytes;
    const char* problem;  // empty: none
  };
  const Case cases[] = {
      {"a plain PNG", png, ""},
      {"an empty IDAT first", with_empty_idat(png), ""},
      {"a chunk stating 1.9 GB (the fuzzer's file)", past_the_end,
       "chunk 3 states 1931870331 bytes, more than the 0 left in the file"},
      {"a last chunk of a length and type only, stating 1.2 GB (the fuzzer's second file)", header_at_the_end,
       "chunk 3 states 1229209940 bytes, more than the 0 left in the file"},
      {"a PNG cut inside its data", png.substr(0, png.find("IDAT") + 12), "chunk 2 states"},
      {"no PNG", "GIF89a", ""},
  };
  for (const Case& c : cases) {
    const std::string problem = engine::png_chunk_problem(c.bytes);
    if (*c.problem == '\0')
      EXPECT_EQ(problem, "") << c.name;
    else
      EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << c.name << ": " << problem;
  }
  const auto decoded = engine::decode_asset("p.png", past_the_end, "p.png");
  EXPECT_EQ(decoded.asset, nullptr);
  EXPECT_NE(decoded.error.find("not a readable PNG image (chunk 3 states"), std::string::npos) << decoded.error;
}

TEST(PngChunks, AnImageWithAnEmptyDataChunkDecodesAsWithout) {
  const std::string png = kel::test::png_bytes(3, 2, {10, 20, 30, 255});
  const auto plain = texture_of(png);
  const auto padded = texture_of(with_empty_idat(png));
  ASSERT_TRUE(plain && padded);
  EXPECT_EQ(padded->width(), 3);
  EXPECT_EQ(padded->pixels(), plain->pixels());
  // The fuzzer's file has nothing readable after its empty chunk: a clear error.
  const auto found = engine::decode_asset(
      "f.png", kel::test::read_file(std::string(KEL_TEST_FIXTURES) + "/content/empty_first_idat.png"), "f.png");
  EXPECT_EQ(found.asset, nullptr);
  EXPECT_NE(found.error.find("not a readable PNG image"), std::string::npos) << found.error;
}

}  // namespace
