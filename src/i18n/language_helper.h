// The game's texts by key: chooses the language (the stored choice "KelGame.LanguageType", else
// the configuration's default), copies the language database to the persistent-data folder as
// "/l.a" and opens it there, and answers lookups through a per-key cache that keeps misses too.
// All operations are static and reachable from scripts. Main thread only.
//
// A database that fails to open is reported once ("数据库读取错误" and a line naming the
// cause); lookups then answer the key. The open is tried again at the next Init or
// SwitchLanguage, not at every lookup (in bundle mode each try would rewrite "/l.a").
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "i18n/language.h"
#include "i18n/text_case.h"
#include "shell/config/shell_enums.h"

namespace K4Engine {
class K4TextAssetLoader;
}
namespace kel::i18n {
class LanguageDatabase;
}

class LanguageHelper {
 public:
  static constexpr const char* kLanguageTypeKey = "KelGame.LanguageType";
  static constexpr const char* kAssetUrl = "refdata/b_language/language.txt";
  static constexpr const char* kDatabaseName = "/l.a";

  // Closes the old connection, chooses the language and opens the database.
  static void Init();
  // Closes the connection, empties the cache and releases nothing else; the next lookup opens
  // the database again.
  static void UnInit();
  // Stores `val` as the language and under "KelGame.LanguageType", then runs Init.
  static void SwitchLanguage(int32_t val);
  static ZORVLanguage GetLanguageType() { return languageType; }
  // True and the text (backslash-n pairs as line feeds) when `key` has a non-empty text in the
  // current language; false and `key` itself otherwise.
  static bool TryGet(std::string_view key, std::string& ret);

  // The current language's name, which is also its table's name.
  static const std::string& LanguageTypeString() { return m_LanguageTypeString; }
  // Whether a database is open now.
  static bool IsOpen();
  // Queries sent to the database since the process started (cache hits send none).
  static int64_t QueryCount() { return s_QueryCount; }
  // The path the database is copied to and opened from: the persistent-data folder + "/l.a".
  static std::string DatabasePath();

  // Tests only: back to the state at process start.
  static void ResetForTests();

 private:
  static void Close();
  static bool CopyLocalResources(const std::string& path);
  static bool WritePackagedAsset(const std::string& path);

  using LookUp =
      std::unordered_map<std::string, Language, kel::i18n::CaseInsensitiveHash, kel::i18n::CaseInsensitiveEqual>;
  static std::unique_ptr<kel::i18n::LanguageDatabase> m_Connection;  // defined beside the class's code
  static inline std::shared_ptr<K4Engine::K4TextAssetLoader> languageLoader;
  static inline LookUp m_LookUp;
  static inline std::string m_LanguageTypeString = "en_US";
  static inline ZORVLanguage languageType = ZORVLanguage::zh_CN;
  // An Init ran since the last UnInit: a lookup without a connection does not try again.
  static inline bool s_Initialised = false;
  static inline int64_t s_QueryCount = 0;
};
