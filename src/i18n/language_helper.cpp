/*
 * Turns a text key into the current language's text, with a SQLite file as the source. Init
 * settles the language, tries to put a fresh copy of the database at DatabasePath and opens it on
 * the table named after the language. TryGet runs Init on first use, then answers from m_LookUp
 * and queries the connection only for keys not yet cached. Connection and cache belong to one
 * language, so Close drops both before another database is opened.
 */
#include "i18n/language_helper.h"

#include <filesystem>

#include "assets/k4_text_asset_loader.h"
#include "engine/base/enum_names.h"
#include "engine/base/logger.h"
#include "engine/base/strings.h"
#include "engine/content/player_prefs.h"
#include "engine/object/runtime.h"
#include "i18n/language_asset.h"
#include "i18n/language_database.h"
#include "shell/config/game_config.h"
#include "update/atomic_file.h"

namespace {

constexpr const char* kReadError = "数据库读取错误";

// A value without a name gives its digits: an unnamed 99 becomes "99", which Init then uses as the
// table name.
std::string language_name(int32_t value) {
  const std::string_view name = engine::enum_name(static_cast<ZORVLanguage>(value));
  return name.empty() ? std::to_string(value) : std::string(name);
}

// Works left to right in one pass: the four characters a\nb become three, a backslash at the very
// end stays, and of two backslashes before an n only the second is consumed.
std::string replace_line_breaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

// Defined here because the header only forward-declares LanguageDatabase, and unique_ptr needs the
// complete type to delete it.
std::unique_ptr<kel::i18n::LanguageDatabase> LanguageHelper::m_Connection;

bool LanguageHelper::IsOpen() { return m_Connection != nullptr; }

std::string LanguageHelper::DatabasePath() {
  engine::Runtime* rt = engine::Runtime::current();
  if (!rt) return {};
  return rt->application().persistentDataPath + kDatabaseName;
}

void LanguageHelper::Close() {
  m_Connection.reset();
  m_LookUp.clear();
}

void LanguageHelper::UnInit() {
  Close();
  s_Initialised = false;
}

void LanguageHelper::ResetForTests() {
  UnInit();
  if (languageLoader) languageLoader->Release();
  languageLoader.reset();
  m_LanguageTypeString = "en_US";
  languageType = ZORVLanguage::zh_CN;
  s_QueryCount = 0;
}

bool LanguageHelper::WritePackagedAsset(const std::string& path) {
  if (languageLoader) languageLoader->Release();
  languageLoader = K4Engine::K4TextAssetLoader::Load(kAssetUrl, {}, K4Engine::K4Loader::E_LoadMode::Sync);
  auto asset = languageLoader && languageLoader->IsDone() ? languageLoader->textAsset() : nullptr;
  if (!asset) return false;
  const auto bytes = asset->bytes();
  std::string error;
  if (!kel::update::AtomicFile::Write(path, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                      &error)) {
    engine::log().error("LanguageHelper: cannot write '" + path + "': " + error);
    return false;
  }
  return true;
}

// Needs a current Runtime, which Init checks first. The old copy is removed before the read, so a
// missing source returns false instead of leaving stale texts to be opened.
bool LanguageHelper::CopyLocalResources(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::remove(path, ec);
  engine::Runtime* rt = engine::Runtime::current();
  const std::string source =
      rt->application().dataPath + "/" + LanguageAsset::AssetPath + LanguageAsset::AssetObjName + ".txt";
  std::string bytes;
  if (!kel::update::AtomicFile::Read(source, size_t{1} << 30, bytes)) return false;
  std::string error;
  if (!kel::update::AtomicFile::Write(path, bytes, &error)) {
    engine::log().error("LanguageHelper: cannot write '" + path + "': " + error);
    return false;
  }
  return true;
}

void LanguageHelper::Init() {
  // Releases the open database file before the steps below replace it.
  Close();
  // Set before any step can fail, so TryGet does not repeat a failed Init at each lookup.
  s_Initialised = true;
  engine::Runtime* rt = engine::Runtime::current();
  if (!rt) {
    engine::log().error(kReadError);
    engine::log().error("LanguageHelper: no engine instance to read the language from");
    return;
  }
  engine::PlayerPrefs& prefs = engine::player_prefs(*rt);
  const int stored = prefs.GetInt(kLanguageTypeKey, -1);
  const GameConfig fallback;
  const GameConfig* config = GameConfig::Get();
  if (!config) config = &fallback;
  int32_t chosen = stored;
  // The -1 for an absent preference and a stored 0 both take the configured default, so
  // SwitchLanguage(0) ends up on that default.
  if (stored < 1) {
    chosen = static_cast<int32_t>(config->DefaultLanguage());
    engine::log().info("DefaultLanguage: " + language_name(chosen));
  } else {
    engine::log().info("CacheLanguageType: " + language_name(chosen));
  }
  languageType = static_cast<ZORVLanguage>(chosen);
  m_LanguageTypeString = language_name(chosen);

  const std::string path = DatabasePath();
  bool exists = true;
  if (config->AssetLoadMode() == E_AssetLoadMode::AssetBundle) {
    // A packaged asset that cannot be loaded leaves the copy of an earlier run in place.
    WritePackagedAsset(path);
  } else {
    exists = CopyLocalResources(path);
  }
  std::string why;
  if (exists) m_Connection = kel::i18n::LanguageDatabase::Open(path, m_LanguageTypeString, &why);
  if (!m_Connection) {
    engine::log().error(kReadError);
    engine::log().error("LanguageHelper: " + (exists ? why : "no language database at '" + path + "'"));
  }
}

void LanguageHelper::SwitchLanguage(int32_t val) {
  languageType = static_cast<ZORVLanguage>(val);
  if (engine::Runtime* rt = engine::Runtime::current()) engine::player_prefs(*rt).SetInt(kLanguageTypeKey, val);
  Init();
}

bool LanguageHelper::TryGet(std::string_view key, std::string& ret) {
  if (!m_Connection && !s_Initialised) Init();
  // The cache ignores case but not surrounding spaces: " Foo" and "foo" are separate entries that
  // both query for "foo".
  auto it = m_LookUp.find(key);
  if (it == m_LookUp.end()) {
    Language entry(std::string(key), {});
    if (m_Connection && m_Connection->has_table()) {
      ++s_QueryCount;
      const std::string id = kel::i18n::lower_utf8(engine::trim(key));
      if (auto text = m_Connection->Find(id)) entry.language = std::move(*text);
    }
    it = m_LookUp.emplace(std::string(key), std::move(entry)).first;
  }
  if (it->second.language.empty()) {
    ret.assign(key);
    return false;
  }
  // Converted on each successful call, because the cache keeps the text as stored.
  ret = replace_line_breaks(it->second.language);
  return true;
}
