/*
 * Checks a test's output against stored fixtures, text byte by byte and PNG files by their decoded
 * pixels. Both functions first look at KEL_UPDATE_GOLDENS, and when it is exactly "1" they write
 * the fixture and compare nothing. Otherwise an empty string means equal, and any other result is
 * a message for the test to show.
 */
#include "support/golden.h"

#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

namespace kel::test {

std::string compare_golden(const std::string& relative, const std::string& actual) {
  const std::string path = std::string(KEL_TEST_FIXTURES) + "/" + relative;
  if (const char* update = std::getenv("KEL_UPDATE_GOLDENS"); update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << actual;
    return {};
  }
  std::ifstream f(path, std::ios::binary);
  if (!f) return "no golden file " + path + " (run with KEL_UPDATE_GOLDENS=1 to write it)";
  const std::string want((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (want == actual) return {};
  std::istringstream a(actual), w(want);
  std::string la, lw;
  // The texts are known to differ here; this walk only finds where. Both streams advance together,
  // and the test on more_a and more_w also catches a text that ends before the other.
  for (int line = 1;; ++line) {
    const bool more_a = static_cast<bool>(std::getline(a, la));
    const bool more_w = static_cast<bool>(std::getline(w, lw));
    if (!more_a && !more_w) break;
    if (la != lw || more_a != more_w) {
      return relative + " differs at line " + std::to_string(line) + ":\n  want: '" + lw + "'\n  got:  '" + la +
             "'\nwhole screen:\n" + actual;
    }
  }
  // Reached when the lines read the same although the bytes differ: "a" and "a\n" both yield the
  // single line "a".
  return relative + " differs (line ends or a final newline)";
}

namespace {

struct Decoded {
  // stb_image allocates the pixels, so they must be released with stbi_image_free and not with
  // delete.
  std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};
  int width = 0, height = 0;
};

Decoded decode(const std::string& path) {
  Decoded d;
  int channels = 0;
  // The 4 asks for RGBA whatever the file holds, so images with and without alpha compare alike. A
  // failed load leaves pixels null, which the caller checks.
  d.pixels.reset(stbi_load(path.c_str(), &d.width, &d.height, &channels, 4));
  return d;
}

}  // namespace

std::string compare_golden_png(const std::string& relative, const std::string& actual_path) {
  const std::string path = std::string(KEL_TEST_FIXTURES) + "/" + relative;
  if (const char* update = std::getenv("KEL_UPDATE_GOLDENS"); update && std::string(update) == "1") {
    std::error_code ec;
    std::filesystem::copy_file(actual_path, path, std::filesystem::copy_options::overwrite_existing, ec);
    return ec ? "cannot write " + path + ": " + ec.message() : std::string();
  }
  const Decoded want = decode(path), got = decode(actual_path);
  if (!want.pixels) return "no golden PNG " + path + " (run with KEL_UPDATE_GOLDENS=1 to write it)";
  if (!got.pixels) return actual_path + " is not a PNG";
  // Sizes must match before the loop below, which indexes both buffers with one count.
  if (want.width != got.width || want.height != got.height) {
    return relative + ": " + std::to_string(got.width) + "x" + std::to_string(got.height) + " instead of " +
           std::to_string(want.width) + "x" + std::to_string(want.height);
  }
  const size_t n = static_cast<size_t>(want.width) * want.height * 4;
  for (size_t i = 0; i < n; ++i) {
    if (want.pixels.get()[i] == got.pixels.get()[i]) continue;
    // Four bytes make a pixel: at width 80, byte 1000 is pixel 250, reported as (10, 3).
    const size_t pixel = i / 4;
    return relative + " differs first at pixel (" + std::to_string(pixel % want.width) + ", " +
           std::to_string(pixel / want.width) + ")";
  }
  return {};
}

}  // namespace kel::test
