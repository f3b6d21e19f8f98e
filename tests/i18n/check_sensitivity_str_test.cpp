// The forbidden-word filter: pieces of two or more UTF-16 units, any case, anywhere in the text.
#include "i18n/check_sensitivity_str.h"

#include <gtest/gtest.h>

#include "script/lua_env.h"
#include "support/script_test_support.h"

namespace {

class CheckSensitivityStrTest : public ::testing::Test {
 protected:
  void SetUp() override { CheckSensitivityStr::UnloadSensitivityDic(); }
  void TearDown() override { CheckSensitivityStr::UnloadSensitivityDic(); }
};

struct FilterCase {
  std::vector<const char*> words;
  const char* name;
  bool rejected;
};

const FilterCase kFilterCases[] = {
    // A two-letter word anywhere, in any case.
    {{"ab"}, "ab", true},
    {{"ab"}, "xxABxx", true},
    {{"ab"}, "zzaB", true},
    {{"ab"}, "Ab!", true},
    {{"ab"}, "a b", false},
    {{"ab"}, "a", false},  // one letter: never a piece
    {{"ab"}, "", false},
    // Across word boundaries, and longer words.
    {{"bad word"}, "a BAD WORDsmith", true},
    {{"badword"}, "bad word", false},
    // One-character words never match.
    {{"a"}, "a", false},
    {{"a"}, "aaaa", false},
    // Beyond ASCII: Cyrillic and Greek case, CJK pieces counted in UTF-16 units.
    {{"пл"}, "ПЛОХО", true},
    {{"αβ"}, "ΑΒΓ", true},
    {{"坏人"}, "他是坏人吗", true},
    {{"坏人"}, "坏", false},
    // A character outside the basic plane is two units: half of it and a neighbour form a piece.
    {{"😀"}, "x😀y", true},
};

TEST_F(CheckSensitivityStrTest, PiecesOfTwoOrMoreUnitsMatchIgnoringCase) {
  for (const auto& c : kFilterCases) {
    CheckSensitivityStr::UnloadSensitivityDic();
    for (const char* w : c.words) CheckSensitivityStr::LoadStringDictionary(w);
    EXPECT_EQ(CheckSensitivityStr::IsContainsSensitivityStr(c.name), c.rejected) << c.words[0] << " in " << c.name;
  }
}

TEST_F(CheckSensitivityStrTest, WithoutWordsEveryTextIsAccepted) {
  EXPECT_FALSE(CheckSensitivityStr::IsContainsSensitivityStr("anything at all"));
  CheckSensitivityStr::LoadStringDictionary("ny");
  EXPECT_TRUE(CheckSensitivityStr::IsContainsSensitivityStr("anything at all"));
  CheckSensitivityStr::UnloadSensitivityDic();
  EXPECT_EQ(CheckSensitivityStr::Count(), 0u);
  EXPECT_FALSE(CheckSensitivityStr::IsContainsSensitivityStr("anything at all"));
}

TEST_F(CheckSensitivityStrTest, LoadingAWordTwiceKeepsOneEntry) {
  CheckSensitivityStr::LoadStringDictionary("Ab");
  CheckSensitivityStr::LoadStringDictionary("ab");
  CheckSensitivityStr::LoadStringDictionary("AB");
  EXPECT_EQ(CheckSensitivityStr::Count(), 1u);
  EXPECT_TRUE(CheckSensitivityStr::IsContainsSensitivityStr("xaBx"));
}

TEST_F(CheckSensitivityStrTest, ScriptsUseTheThreeOperations) {
  K4Engine::LuaEnv env;
  kel::test::RunLua(env, R"lua(
    local F = host.CheckSensitivityStr
    assert(F.IsContainsSensitivityStr("abc") == false)
    F.LoadStringDictionary("BC")
    F.LoadStringDictionary("bc")
    assert(F.IsContainsSensitivityStr("aBc") == true)
    assert(F.IsContainsSensitivityStr("b") == false)
    F.UnloadSensitivityDic()
    assert(F.IsContainsSensitivityStr("abc") == false)
  )lua");
}

}  // namespace
