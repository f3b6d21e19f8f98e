// The language tables on real SQLite files: choosing the language, the per-key cache and its
// queries, the label binding, bundle and local-resources copies to "/l.a", and databases that
// fail the open-time check (each reported, each answering lookups with the key).
#include "i18n/language_helper.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/content/player_prefs.h"
#include "engine/object/game_object.h"
#include "engine/ui/text.h"
#include "i18n/language_asset.h"
#include "i18n/text_bind_language.h"
#include "script/lua_env.h"
#include "shell/app_main.h"
#include "shell/config/game_config.h"
#include "support/loader_fixture.h"
#include "support/script_test_support.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
// Failed opens are recognised by this text in the log: the bad-database test counts it, and the
// test of a language without a table requires that it is absent.
constexpr const char* kReadError = "数据库读取错误";
constexpr int kError = static_cast<int>(engine::LogLevel::Error);

// Runs `sql` on a new database file at `path` (replacing any file there).
void make_database(const std::string& path, const std::string& sql) {
  fs::create_directories(fs::path(path).parent_path());
  // An old file would keep its tables and make CREATE TABLE fail; the bad-database test rebuilds
  // the same path case after case.
  fs::remove(path);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  // The message is copied before sqlite3_free releases it, and rc is checked only after the close,
  // so failing SQL does not leave the file open.
  const std::string message = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Two languages with the rows the cases below need.
const char* kTables = R"sql(
  CREATE TABLE en_US (Id TEXT, Langugae TEXT, Note TEXT);
  CREATE TABLE zh_CN (Id TEXT, Langugae TEXT);
  INSERT INTO en_US VALUES ('hello', 'Hello', 'x'), ('two_lines', 'one\ntwo', NULL), ('empty', '', NULL),
                           ('$title', 'The Title', NULL), ('name', 'A Name', NULL);
  INSERT INTO zh_CN VALUES ('hello', '你好'), ('$title', '标题');
)sql";

// LanguageHelper and GameConfig keep static state, so it is reset on both sides of a test. A test
// calls boot or boot_local before it looks keys up: the configuration, the package and the data
// folder have to be in place by the first lookup, because that lookup opens the database.
class LanguageHelperTest : public kel::test::LoaderFixture {
 protected:
  void SetUp() override {
    LoaderFixture::SetUp();
    GameConfig::ResetForTests();
    LanguageHelper::ResetForTests();
  }
  void TearDown() override {
    LanguageHelper::ResetForTests();
    GameConfig::ResetForTests();
    LoaderFixture::TearDown();
  }
  // A package whose configuration has this load mode and default language; the persistent-data
  // folder is the test's own.
  void boot(const std::string& mode, const std::string& language = "en_US") {
    game.write_source("Resources/GameConfig.json",
                      R"({"m_AssetLoadMode": ")" + mode + R"(", "m_DefaultLanguage": ")" + language + R"("})");
    game.write_source("LuaScripts/main.lua", "");  // a package needs something to pack
    use_package();
    rt.application().persistentDataPath = data.str();
  }
  // A SQLite file with a .txt ending: with the constants checked in the last test, this is the
  // package folder plus /PackResources/RefData/b_language/language.txt.
  std::string local_database() const {
    return game.package() + "/" + LanguageAsset::AssetPath + LanguageAsset::AssetObjName + ".txt";
  }
  void boot_local(const std::string& sql = kTables, const std::string& language = "en_US") {
    boot("LocalResources", language);
    make_database(local_database(), sql);
  }
  // Joins both results of TryGet so that one comparison checks them together. A miss still fills
  // the text with the key, so "nowhere" gives {false, "nowhere"}.
  static std::pair<bool, std::string> get(std::string_view key) {
    std::string text;
    const bool found = LanguageHelper::TryGet(key, text);
    return {found, text};
  }
  engine::PlayerPrefs& prefs() { return engine::player_prefs(rt); }

  kel::test::TempDir data{"kel_lang"};
};

TEST_F(LanguageHelperTest, AnAbsentZeroOrNegativeChoiceTakesTheConfiguredDefault) {
  struct Case {
    std::optional<int> stored;
    const char* line;
    ZORVLanguage language;
    const char* hello;
  };
  // The expected log line tells which way the language was chosen: "DefaultLanguage" for nothing
  // stored, 0 and -4, "CacheLanguageType" for the stored 2.
  const Case cases[] = {
      {std::nullopt, "DefaultLanguage: en_US", ZORVLanguage::en_US, "Hello"},
      {0, "DefaultLanguage: en_US", ZORVLanguage::en_US, "Hello"},
      {-4, "DefaultLanguage: en_US", ZORVLanguage::en_US, "Hello"},
      {2, "CacheLanguageType: zh_CN", ZORVLanguage::zh_CN, "你好"},
  };
  boot_local();
  for (const auto& c : cases) {
    log.clear();
    if (c.stored) {
      prefs().SetInt(LanguageHelper::kLanguageTypeKey, *c.stored);
    } else {
      prefs().DeleteKey(LanguageHelper::kLanguageTypeKey);
    }
    LanguageHelper::Init();
    EXPECT_EQ(log.count(c.line), 1) << log.text();
    EXPECT_EQ(LanguageHelper::GetLanguageType(), c.language);
    // Shows that the chosen language picks the table: after three rounds of "Hello", the last Init
    // must make the same key answer from zh_CN and not from the cache.
    EXPECT_EQ(get("hello"), std::make_pair(true, std::string(c.hello)));
  }
}

TEST_F(LanguageHelperTest, TheFirstLookupOpensTheDatabaseAndAnswersFromTheCacheAfter) {
  boot_local();
  EXPECT_FALSE(LanguageHelper::IsOpen());
  const int64_t before = LanguageHelper::QueryCount();
  // Keys differing in case: one entry, one query.
  EXPECT_EQ(get("Hello"), std::make_pair(true, std::string("Hello")));
  EXPECT_TRUE(LanguageHelper::IsOpen());
  EXPECT_EQ(get("HELLO"), std::make_pair(true, std::string("Hello")));
  EXPECT_EQ(get("hello"), std::make_pair(true, std::string("Hello")));
  // The three spellings share one entry: the first lookup queries, the next two are answered from
  // the cache.
  EXPECT_EQ(LanguageHelper::QueryCount() - before, 1);
  // Surrounding blanks: the trimmed row, but cached under the untrimmed key.
  EXPECT_EQ(get("  hello\t"), std::make_pair(true, std::string("Hello")));
  // With its blanks the key is an entry of its own, so it costs a second query although it reads
  // the same row; the upper-case form below then finds that entry and the count stays at 2.
  EXPECT_EQ(LanguageHelper::QueryCount() - before, 2);
  EXPECT_EQ(get("  HELLO\t"), std::make_pair(true, std::string("Hello")));
  EXPECT_EQ(LanguageHelper::QueryCount() - before, 2);
  // Misses are cached too.
  EXPECT_EQ(get("nowhere"), std::make_pair(false, std::string("nowhere")));
  // The cached miss serves both spellings, yet the text comes back as the caller wrote it, not as
  // it was first asked for.
  EXPECT_EQ(get("NOWHERE"), std::make_pair(false, std::string("NOWHERE")));
  EXPECT_EQ(LanguageHelper::QueryCount() - before, 3);
  // A new language choice empties the cache.
  LanguageHelper::Init();
  get("hello");
  // Init dropped the entries, so "hello" is queried again: one query for "hello", one for the
  // blank-padded key, one for the miss and this one make 4.
  EXPECT_EQ(LanguageHelper::QueryCount() - before, 4);
}

TEST_F(LanguageHelperTest, TextsAsStored) {
  struct Case {
    const char* key;
    bool found;
    const char* text;
  };
  // kTables is a raw string, so the row for two_lines holds a backslash and an n, while the
  // expected text here holds a real line feed.
  const Case cases[] = {
      {"two_lines", true, "one\ntwo"},  // the backslash-n pair becomes a line feed
      {"empty", false, "empty"},        // an empty text is no text
      {"title", false, "title"},        // the "$" form is the label's rule, not the lookup's
      {"$title", true, "The Title"},   {"", false, ""},
  };
  boot_local();
  for (const auto& c : cases) {
    EXPECT_EQ(get(c.key), std::make_pair(c.found, std::string(c.text))) << c.key;
  }
}

TEST_F(LanguageHelperTest, SwitchingStoresTheChoiceAndZeroFallsBackToTheDefault) {
  boot_local(kTables, "en_US");
  LanguageHelper::SwitchLanguage(static_cast<int>(ZORVLanguage::zh_CN));
  EXPECT_EQ(prefs().GetInt(LanguageHelper::kLanguageTypeKey, -1), 2);
  EXPECT_EQ(LanguageHelper::LanguageTypeString(), "zh_CN");
  EXPECT_EQ(get("hello"), std::make_pair(true, std::string("你好")));
  LanguageHelper::SwitchLanguage(0);
  // The 0 itself is stored, not the default's number, so a later Init takes whatever default is
  // configured then.
  EXPECT_EQ(prefs().GetInt(LanguageHelper::kLanguageTypeKey, -1), 0);
  EXPECT_EQ(LanguageHelper::GetLanguageType(), ZORVLanguage::en_US);
  EXPECT_TRUE(log.contains("DefaultLanguage: en_US")) << log.text();
  EXPECT_EQ(get("hello"), std::make_pair(true, std::string("Hello")));
}

// An absent table is an ordinary miss, unlike a database that fails its check: the file stays
// open, the key comes back and no error is logged.
TEST_F(LanguageHelperTest, ALanguageWithoutATableFindsNothingWithoutAnError) {
  boot_local();
  LanguageHelper::SwitchLanguage(static_cast<int>(ZORVLanguage::tr_TR));
  // No lookup has run yet, so it is SwitchLanguage itself that opened the database.
  EXPECT_TRUE(LanguageHelper::IsOpen());
  EXPECT_EQ(get("hello"), std::make_pair(false, std::string("hello")));
  EXPECT_FALSE(log.contains(kReadError)) << log.text();
  // A value outside the enumeration names its table by its digits.
  LanguageHelper::SwitchLanguage(99);
  EXPECT_EQ(LanguageHelper::LanguageTypeString(), "99");
  EXPECT_EQ(get("hello"), std::make_pair(false, std::string("hello")));
}

// Files that must not count as an open database.
struct BadDatabase {
  const char* name;
  std::function<void(const std::string& path)> make;
  const char* cause;
};

// Gives the bytes of a good database from which several bad ones are made. 400 rows of 200
// characters are 80,000 bytes of text, above the 65,536 the caller asks for, so even a third of
// the file is more than 20,000 bytes. PRIMARY KEY on a TEXT column adds an index as well.
std::string valid_database_bytes(const kel::test::TempDir& dir) {
  std::string rows = "CREATE TABLE en_US (Id TEXT PRIMARY KEY, Langugae TEXT);";
  for (int i = 0; i < 400; ++i) {
    rows += "INSERT INTO en_US VALUES ('key" + std::to_string(i) + "', '" + std::string(200, 'a' + i % 26) + "');";
  }
  const std::string path = dir / "valid.db";
  make_database(path, rows);
  return kel::test::read_file(path);
}

void write_bytes(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
  // statement, so the file is complete before a lookup opens it.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(LanguageHelperTest, BadDatabasesAreReportedAndAnswerTheKey) {
  kel::test::TempDir scratch{"kel_lang_bad"};
  const std::string valid = valid_database_bytes(scratch);
  ASSERT_GT(valid.size(), 16 * 4096u);
  std::mt19937 random(7);
  std::string noise(8192, '\0');
  for (auto& c : noise) c = static_cast<char>(random());
  std::string damaged = valid;  // header intact, the table's pages overwritten
  // The first 4096 bytes stay as they were, with SQLite's 100-byte header in them, so the header
  // alone does not give the damage away.
  for (size_t i = 4096; i < damaged.size(); ++i) damaged[i] = static_cast<char>(random());
  const BadDatabase cases[] = {
      {"empty file", [](const std::string& p) { write_bytes(p, ""); }, "too short"},
      {"random bytes", [&](const std::string& p) { write_bytes(p, noise); }, "not a SQLite database"},
      {"truncated", [&](const std::string& p) { write_bytes(p, valid.substr(0, valid.size() / 3)); }, "malformed"},
      {"damaged pages", [&](const std::string& p) { write_bytes(p, damaged); }, "is damaged: "},
      {"header then noise", [&](const std::string& p) { write_bytes(p, valid.substr(0, 100) + noise); }, "malformed"},
      {"table with a trigger",
       [](const std::string& p) {
         // A readable file whose 'hello' row could be found; the trigger alone must make the open
         // fail.
         make_database(p, R"sql(CREATE TABLE en_US (Id TEXT, Langugae TEXT); CREATE TABLE log (x);
                             INSERT INTO en_US VALUES ('hello', 'Hello');
                             CREATE TRIGGER t AFTER UPDATE ON en_US BEGIN INSERT INTO log VALUES (1); END;)sql");
       },
       "has a trigger"},
      {"view named like the language",
       [](const std::string& p) {
         // Selecting from the view would answer 'hello' just as a table does, so the refusal has
         // to come from the check on its kind.
         make_database(p, R"sql(CREATE TABLE t (Id TEXT, Langugae TEXT); INSERT INTO t VALUES ('hello', 'Hello');
                             CREATE VIEW en_US AS SELECT * FROM t;)sql");
       },
       "is a view"},
      {"missing", [](const std::string& p) { fs::remove(p); }, "no language database"},
  };
  boot("LocalResources");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Forgets the failed open of the case before, so that the next lookup tries again; this
    // happens before the file is replaced.
    LanguageHelper::UnInit();
    log.clear();
    c.make(local_database());
    EXPECT_EQ(get("hello"), std::make_pair(false, std::string("hello")));
    EXPECT_EQ(get("key1"), std::make_pair(false, std::string("key1")));
    EXPECT_FALSE(LanguageHelper::IsOpen());
    // Reported once: the lookups after the failed open do not open again.
    EXPECT_EQ(log.count(kReadError, kError), 1) << log.text();
    EXPECT_TRUE(log.contains(c.cause, kError)) << log.text();
    // The next Init tries again.
    LanguageHelper::Init();
    // The log is not cleared in between, so the second report brings the count from 1 to 2. Init
    // opens the database without waiting for a lookup.
    EXPECT_EQ(log.count(kReadError, kError), 2) << log.text();
  }
  // And the same folder with a good file opens at the next Init.
  make_database(local_database(), kTables);
  LanguageHelper::Init();
  EXPECT_EQ(get("hello"), std::make_pair(true, std::string("Hello")));
}

TEST_F(LanguageHelperTest, BundleModeCopiesThePackagedAssetToTheDataFolder) {
  kel::test::TempDir scratch{"kel_lang_src"};
  make_database(scratch / "language.txt", kTables);
  game.add("RefData/b_language", "language.txt", kel::test::read_file(scratch / "language.txt"));
  boot("AssetBundle");
  EXPECT_EQ(get("hello"), std::make_pair(true, std::string("Hello")));
  const std::string copy = data.str() + "/l.a";
  EXPECT_EQ(LanguageHelper::DatabasePath(), copy);
  EXPECT_EQ(kel::test::read_file(copy), kel::test::read_file(scratch / "language.txt"));
  // Only the database is left in the folder: the copy went through a temporary file.
  for (const auto& e : fs::directory_iterator(data.path())) {
    EXPECT_TRUE(e.path().filename() == "l.a" || e.path().filename() == "PlayerPrefs.json") << e.path();
  }
}

TEST_F(LanguageHelperTest, BundleModeWithoutTheAssetOpensTheEarlierCopy) {
  boot("AssetBundle");
  make_database(data.str() + "/l.a", kTables);
  EXPECT_EQ(get("hello"), std::make_pair(true, std::string("Hello")));
}

TEST_F(LanguageHelperTest, LocalResourcesModeReplacesTheCopy) {
  boot_local();
  make_database(data.str() + "/l.a",
                "CREATE TABLE en_US (Id TEXT, Langugae TEXT); INSERT INTO en_US VALUES ('hello', 'old');");
  // "old" here would mean that the l.a from before was opened instead of being replaced from the
  // package.
  EXPECT_EQ(get("hello"), std::make_pair(true, std::string("Hello")));
  EXPECT_EQ(kel::test::read_file(data.str() + "/l.a"), kel::test::read_file(local_database()));
}

TEST_F(LanguageHelperTest, TheMainComponentsQuitStepCloses) {
  boot_local();
  get("hello");
  ASSERT_TRUE(LanguageHelper::IsOpen());
  AppMain::DefaultSteps().languageUnInit();
  EXPECT_FALSE(LanguageHelper::IsOpen());
}

TEST_F(LanguageHelperTest, LabelsTakeTheirTextWhenEnabled) {
  struct Case {
    const char* key;    // m_LanguageKey
    const char* label;  // the label's text before
    const char* after;
  };
  const Case cases[] = {
      {"", "hello", "Hello"},      // the label's text is the key
      {"hello", "xyz", "Hello"},   // the field wins over the text
      {"", "title", "The Title"},  // no text for "title": "$title" is tried
      {"", "$name", "$name"},      // a "$" key is tried alone ("name" has a text)
      {"", "nothing", "nothing"},  // no text either way: unchanged
      {"", "", ""},                // nothing to look up
  };
  boot_local();
  for (const auto& c : cases) {
    engine::GameObject& go = rt.CreateGameObject("label");
    // The object stays inactive until the label text and m_LanguageKey are set, because the
    // binding reads them when it is enabled.
    go.SetActive(false);
    auto& text = go.AddComponent<engine::Text>();
    text.set_text(c.label);
    go.AddComponent<TextBindLanguage>().m_LanguageKey = c.key;
    go.SetActive(true);
    EXPECT_EQ(text.text(), c.after) << c.key << "/" << c.label;
  }
}

TEST_F(LanguageHelperTest, ScriptsGetFoundAndTextAsTwoResults) {
  boot_local();
  K4Engine::LuaEnv env;
  // The out parameter of TryGet becomes a second return value in Lua, and a miss gives false and
  // the key rather than nil. UnInit followed by Init must work from a script as well.
  kel::test::RunLua(env, R"lua(
    local LH = host.LanguageHelper
    local ok, text = LH.TryGet("hello")
    assert(ok == true and text == "Hello", tostring(text))
    ok, text = LH.TryGet("missing")
    assert(ok == false and text == "missing")
    LH.SwitchLanguage(host.ZORVLanguage.zh_CN)
    assert(LH.GetLanguageType() == 2)
    ok, text = LH.TryGet("hello")
    assert(ok and text == "你好")
    LH.UnInit()
    LH.Init()
    assert(host.LanguageAsset.AssetObjName == "language")
    assert(host.LanguageAsset.AssetPath == "PackResources/RefData/b_language/")
  )lua");
}

}  // namespace
