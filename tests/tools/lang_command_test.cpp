// kel lang build and check, and kel pack building SOURCE/lang/*.tsv: the database the host opens,
// byte for byte reproducible; the source errors with line and column; the missing-text report.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/content/zip_archive.h"
#include "i18n/language_database.h"
#include "lang/language_check.h"
#include "lang/language_table.h"
#include "pack/packer.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kel::test::read_file;
using kel::test::run_process;

// Follows game texts from tab-separated source to the database the host opens, first through the
// library calls and then through kel lang and kel pack. This source is shared by several tests and
// holds the awkward cases: a comment line, a key with spaces and a capital, an escaped line break,
// a key starting with a dollar sign and an empty cell. The later tests write a small game around
// it, check it as source and as a package, and compare the packed files. The last one checks the
// demo itself.
const char* kSource =
    "# the demo's texts\n"
    "key\ten_US\tzh_CN\n"
    "  Hello \tHello\t你好\n"
    "two_lines\tone\\ntwo\t一\\n二\n"
    "$title\tThe Title\t标题\n"
    "only_en\tEnglish only\t\n";

TEST(LangTable, BuildsOneTablePerLanguageThatTheHostOpens) {
  kel::test::TempDir dir{"kel_lang_tool"};
  kel::lang::LanguageTable table;
  kel::lang::parse_tsv(kSource, "texts.tsv", table);
  const auto bytes = kel::lang::build_database(table);
  EXPECT_EQ(bytes, kel::lang::build_database(table));  // the same source, the same bytes
  dir.write("language.txt", std::string(bytes.begin(), bytes.end()));
  struct Case {
    const char* table;
    const char* key;
    // No value means that Find must come back empty, which is different from finding an empty
    // text.
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {"en_US", "hello", "Hello"},          // the key stored lower-cased and trimmed
      {"en_US", "two_lines", "one\\ntwo"},  // backslash-n kept as two characters
      {"zh_CN", "$title", "标题"},         {"zh_CN", "only_en", std::nullopt},  // an empty cell: no row
      {"en_US", "Hello", std::nullopt},
  };
  for (const auto& c : cases) {
    std::string error;
    // The language name selects the table, so the database is opened anew for each case. Find does
    // not lower-case its argument: "hello" is found and "Hello" is not.
    auto db = kel::i18n::LanguageDatabase::Open(dir / "language.txt", c.table, &error);
    ASSERT_TRUE(db) << error;
    EXPECT_EQ(db->Find(c.key), c.text) << c.table << " " << c.key;
  }
}

TEST(LangTable, SourceErrorsNameLineAndColumn) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"key\ten_US\txx_XX\n", "t.tsv:1:11: unknown language column 'xx_XX'"},
      {"key\ten_US\ten_US\n", "t.tsv:1:11: language column 'en_US' appears twice"},
      {"key\ten_US\tzh_CN\na\tA\n", "t.tsv:2:4: expected 3 columns"},
      {"key\ten_US\na\tA\tB\n", "t.tsv:2:5: expected 2 columns"},
      {"key\ten_US\nHello\tA\n\n hello\tB\n", "t.tsv:4:1: duplicate key 'hello' (first at t.tsv:2)"},
      {"key\ten_US\n \tA\n", "t.tsv:2:1: empty key"},
      {"id\ten_US\n", "t.tsv:1:1: the header must start with 'key'"},
      {"# nothing\n", "t.tsv:1:1: no header row"},
  };
  for (const auto& c : cases) {
    // A new table for each case keeps the keys of one from being duplicates in the next.
    kel::lang::LanguageTable table;
    try {
      kel::lang::parse_tsv(c.text, "t.tsv", table);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const kel::lang::LangError& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with(c.error)) << e.what();
    }
  }
}

TEST(LangCommand, BuildWritesTheDatabaseAndReportsErrors) {
  kel::test::TempDir dir{"kel_lang_cmd"};
  const std::string source = dir.write("texts.tsv", kSource);
  // Nothing here creates the out folder, so the command has to.
  auto ok = run_process({KEL_BINARY, "lang", "build", source, "-o", dir / "out/language.txt"});
  ASSERT_EQ(ok.exit_code, 0) << ok.err;
  kel::lang::LanguageTable table;
  kel::lang::parse_tsv(kSource, source, table);
  const auto expected = kel::lang::build_database(table);
  EXPECT_EQ(read_file(dir / "out/language.txt"), std::string(expected.begin(), expected.end()));

  const std::string bad = dir.write("bad.tsv", "key\ten_US\nx\ty\tz\n");
  auto failed = run_process({KEL_BINARY, "lang", "build", bad, "-o", dir / "bad.txt"});
  EXPECT_EQ(failed.exit_code, 1);
  EXPECT_NE(failed.err.find("bad.tsv:2:5: expected 2 columns"), std::string::npos) << failed.err;
  // A failed build must not leave a database behind.
  EXPECT_FALSE(fs::exists(dir / "bad.txt"));
  EXPECT_EQ(run_process({KEL_BINARY, "lang", "build", source}).exit_code, 2);
}

// A source tree with texts, a label bound by key, a label bound by its text (found as "$" + text),
// and script lookups.
void write_game(const kel::test::TempDir& dir, const std::string& texts) {
  dir.write("src/lang/texts.tsv", texts);
  // A is bound by its key hello, and its own text plays no part. B has no key, so its text leads
  // to $title. C has no TextBindLanguage and does not count as a use.
  dir.write("src/bundles/ui/b_panels/P.prefab", R"({"name": "P", "components": [], "children": [
      {"name": "A", "components": [{"type": "engine.Text", "text": "ignored"},
                                   {"type": "TextBindLanguage", "m_LanguageKey": "hello"}]},
      {"name": "B", "components": [{"type": "engine.Text", "text": "title"}, {"type": "TextBindLanguage"}]},
      {"name": "C", "components": [{"type": "engine.Text", "text": "not bound"}]}]})");
  dir.write("src/LuaScripts/main.lua",
            "local ok, t = host.LanguageHelper.TryGet(\"two_lines\")\nprint(host.LanguageHelper.TryGet('only_en'))\n");
}

TEST(LangCommand, CheckListsKeysWithoutATextInSomeLanguage) {
  kel::test::TempDir dir{"kel_lang_check"};
  write_game(dir, kSource);
  const auto report = kel::lang::check_language(dir / "src");
  // The four keys are hello and $title from the prefab, and two_lines and only_en from the script.
  EXPECT_EQ(report.keys_used, 4);
  std::string all;
  for (const auto& p : report.problems) all += p + "\n";
  // The empty cell in the table, and the script's use of it: zh_CN only.
  ASSERT_EQ(report.problems.size(), 2u) << all;
  EXPECT_NE(all.find("texts.tsv:6: key 'only_en' has no text in zh_CN"), std::string::npos) << all;
  EXPECT_NE(all.find("main.lua:2: key 'only_en' has no text in zh_CN"), std::string::npos) << all;

  // The same game packed: the check reads the package's database and bundles.
  kel::pack::pack({dir / "src", dir / "pkg", std::nullopt, {}});
  // A missing text gives exit code 1 but is a finding of the check, so the report is looked for in
  // stdout.
  auto packed = run_process({KEL_BINARY, "lang", "check", dir / "pkg"});
  EXPECT_EQ(packed.exit_code, 1);
  EXPECT_NE(packed.out.find("key 'only_en' has no text in zh_CN"), std::string::npos) << packed.out;
  EXPECT_NE(packed.out.find("4 keys used, 2 languages, 1 missing texts"), std::string::npos) << packed.out;

  // Every text present: exit 0.
  kel::test::TempDir full{"kel_lang_check_ok"};
  // With en_US as the sole column, no second language can lack a text, and the four used keys have
  // one.
  write_game(full, "key\ten_US\nhello\tHello\n$title\tT\ntwo_lines\tx\nonly_en\ty\n");
  auto clean = run_process({KEL_BINARY, "lang", "check", full / "src"});
  EXPECT_EQ(clean.exit_code, 0) << clean.out << clean.err;
}

TEST(LangCommand, PackBuildsTheTextsIntoTheAssetAndTheDevelopmentLayout) {
  kel::test::TempDir dir{"kel_lang_pack"};
  write_game(dir, kSource);
  kel::pack::pack({dir / "src", dir / "pkg", std::nullopt, {}});
  auto bundle = engine::ZipArchive::Open(dir / "pkg/StreamingAssets/refdata/b_language");
  ASSERT_TRUE(bundle);
  const auto asset = bundle->read_string("language.txt");
  ASSERT_TRUE(asset);
  // The text database goes to two places, inside the bundle's archive and as a loose file, and the
  // two must hold the same bytes.
  EXPECT_EQ(*asset, read_file(dir / "pkg/PackResources/RefData/b_language/language.txt"));
  kel::pack::pack({dir / "src", dir / "pkg2", std::nullopt, {}});
  // The same source is packed into two folders and the archives are compared whole, so nothing
  // that changes between runs, such as the time, may get into them.
  EXPECT_EQ(read_file(dir / "pkg/StreamingAssets/refdata/b_language"),
            read_file(dir / "pkg2/StreamingAssets/refdata/b_language"));
  // A source that also has the asset itself is refused.
  dir.write("src/bundles/RefData/b_language/language.txt", "x");
  // The hand-made file would take the place of the one built from the tsv, so packing has to stop
  // instead of choosing between them.
  EXPECT_THROW(kel::pack::pack({dir / "src", dir / "pkg3", std::nullopt, {}}), kel::pack::PackError);
}

}  // namespace

namespace {

// A key added to the demo's panels or scripts without a text in both languages fails here. The
// number of keys is left open, so the demo can grow.
TEST(LangCommand, TheDemoHasATextForEveryKeyItUses) {
  auto r = run_process({KEL_BINARY, "lang", "check", std::string(KEL_SOURCE_DIR) + "/examples/demo"});
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("2 languages, 0 missing texts"), std::string::npos) << r.out;
}

}  // namespace
