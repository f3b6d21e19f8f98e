/*
 * Checks text against a stored fixture, or rewrites the fixture when the environment asks for it.
 * Whole contents are compared first, and only a mismatch is walked line by line to find the first
 * difference.
 */
#include "support/golden.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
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
  for (int line = 1;; ++line) {
    const bool more_a = static_cast<bool>(std::getline(a, la));
    const bool more_w = static_cast<bool>(std::getline(w, lw));
    if (!more_a && !more_w) break;
    // One text can run out while the two strings still compare equal, so the read results are
    // compared too.
    if (la != lw || more_a != more_w) {
      return relative + " differs at line " + std::to_string(line) + ":\n  want: '" + lw + "'\n  got:  '" + la +
             "'\nwhole screen:\n" + actual;
    }
  }
  // Reached when the lines all match, as with "a\n" against "a".
  return relative + " differs (line ends or a final newline)";
}

}  // namespace kel::test
