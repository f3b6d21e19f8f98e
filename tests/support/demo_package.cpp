/*
 * Copies the demo's source into a test folder, runs the kel binary through the shell to make a key
 * and a signed package, and cuts the title slime out of screen texts. PackDemo reports a failed
 * tool run through the returned error text, taken from the log both runs share. The two slime
 * functions split a screen into rows and then into UTF-8 cells, so columns count characters and
 * not bytes.
 */
#include "support/demo_package.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace kel::test {

namespace fs = std::filesystem;

namespace {

// Single quotes keep spaces and dollar signs literal for the shell; the text itself must not
// contain a single quote.
std::string quoted(const std::string& s) { return "'" + s + "'"; }

// Runs `command` with its output to `log`; true on exit status 0.
bool run(const std::string& command, const fs::path& log) {
  // Output is appended, so the log keeps the key generation's lines ahead of the pack's. Input
  // comes from /dev/null, so the tool cannot wait on the terminal.
  const int status = std::system((command + " >> " + quoted(log.string()) + " 2>&1 < /dev/null").c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A screen line as its cells (each a UTF-8 sequence).
std::vector<std::string> cells(const std::string& line) {
  std::vector<std::string> out;
  for (size_t i = 0; i < line.size();) {
    const auto b = static_cast<unsigned char>(line[i]);
    // The lead byte gives the length of the sequence: 0xE2 >> 4 is 0xE, so three bytes make one
    // cell.
    const size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : 4;
    out.push_back(line.substr(i, n));
    i += n;
  }
  return out;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    // Stepping past the newline means a final one adds no empty row: "a\n" gives one line, "a\n\n"
    // gives two.
    start = end + 1;
  }
  return out;
}

}  // namespace

DemoPackage PackDemo(const fs::path& dir, const fs::path& signingKey) {
  const fs::path source = dir / "demo-source";
  const fs::path log = dir / "pack-demo.log";
  // An earlier copy is removed first, or files since deleted from the demo would be packed again.
  fs::remove_all(source);
  fs::copy(fs::path(KEL_SOURCE_DIR) / "examples" / "demo", source, fs::copy_options::recursive);
  const fs::path package = dir / "demo";
  const fs::path key = signingKey.empty() ? dir / "demo-content.key" : signingKey;
  // A key that already exists is reused, so repeated packs in one folder are signed alike.
  if (!fs::exists(key) && !run(quoted(KEL_BINARY) + " pack --keygen " + quoted(key.string()), log))
    return {"", slurp(log), ""};
  if (!run(quoted(KEL_BINARY) + " pack " + quoted(source.string()) + " -o " + quoted(package.string()) + " --sign " +
               quoted(key.string()),
           log)) {
    return {"", slurp(log), ""};
  }
  return {package.string(), "", key.string()};
}

std::string TitleSlime(const std::string& screen) {
  const auto rows = lines(screen);
  std::string out;
  for (int y = kTitleSlimeRow; y < kTitleSlimeRow + kTitleSlimeRows; ++y) {
    const auto row = y < static_cast<int>(rows.size()) ? cells(rows[y]) : std::vector<std::string>{};
    for (int x = kTitleSlimeColumn; x < kTitleSlimeColumn + kTitleSlimeColumns; ++x) {
      // Missing rows and cells become blanks, so the result has the same shape for every screen.
      out += x < static_cast<int>(row.size()) ? row[x] : " ";
    }
    out += '\n';
  }
  return out;
}

std::string WithoutTitleSlime(const std::string& screen) {
  auto rows = lines(screen);
  std::string out;
  for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
    auto row = cells(rows[y]);
    if (y >= kTitleSlimeRow && y < kTitleSlimeRow + kTitleSlimeRows) {
      for (int x = kTitleSlimeColumn; x < kTitleSlimeColumn + kTitleSlimeColumns && x < static_cast<int>(row.size());
           ++x) {
        // One blank replaces one cell, whatever its byte length, so the columns to the right stay
        // in place.
        row[x] = " ";
      }
    }
    std::string line;
    for (const auto& c : row) line += c;
    // Screens end their lines without trailing blanks.
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + '\n';
  }
  return out;
}

}  // namespace kel::test
