// The demo game packed the way the build packs it (examples/CMakeLists.txt): examples/demo copied
// and packed by kel pack (which builds each art/NAME.txt into the motion ascii/b_motions/NAME.bytes),
// signed with a content key made beside it. And the title
// panel's animated slime as a region of a screen (.txt), so that tests of the title screen at different frames can set
// it aside or look at it alone.
#pragma once

#include <filesystem>
#include <string>

namespace kel::test {

struct DemoPackage {
  std::string package;  // the package folder; empty on failure
  std::string error;    // the tools' output on failure
  std::string key;      // the secret content key it is signed with (KEY.pub beside it)
};
// `signingKey`: the key to sign with (its .pub beside it); empty: one made in `dir`.
DemoPackage PackDemo(const std::filesystem::path& dir, const std::filesystem::path& signingKey = {});

// The slime's grid on the 80 x 25 title screen: 12 columns from 14, 5 rows from 5.
constexpr int kTitleSlimeColumn = 14;
constexpr int kTitleSlimeRow = 5;
constexpr int kTitleSlimeColumns = 12;
constexpr int kTitleSlimeRows = 5;

// The slime's cells of a screen text, one line per row.
std::string TitleSlime(const std::string& screen);
// The screen with the slime's cells blank.
std::string WithoutTitleSlime(const std::string& screen);

}  // namespace kel::test
