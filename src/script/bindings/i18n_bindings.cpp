// Localisation for scripts: host.LanguageHelper (Init, UnInit, SwitchLanguage, GetLanguageType,
// TryGet giving found and text as two results), host.ZORVLanguage, host.LanguageAsset,
// host.TextBindLanguage (m_LanguageKey) and host.CheckSensitivityStr (the word filter).
#include <string>
#include <tuple>

#include "i18n/check_sensitivity_str.h"
#include "i18n/language_asset.h"
#include "i18n/language_helper.h"
#include "i18n/text_bind_language.h"
#include "script/bridge/bridge.h"

namespace kel::bindings {

// Registers the localisation types with the script binder and forwards each script call to static
// members of LanguageHelper, LanguageAsset or CheckSensitivityStr, so the binding itself keeps no
// state. Small lambdas adapt the signatures: a language crosses as an integer, and an output
// parameter comes back as a second result. Init opens the text database and UnInit closes it, so
// scripts look up texts between the two.
void BindI18n(bridge::Binder& b) {
  // Pairs each script name with its enumerator by hand, so a new language needs a row here before
  // scripts can name it.
  b.Enum<ZORVLanguage>("ZORVLanguage", "The languages of the language tables, by their table names.",
                       {
                           {"NONE", ZORVLanguage::NONE},
                           {"en_US", ZORVLanguage::en_US},
                           {"zh_CN", ZORVLanguage::zh_CN},
                           {"zh_TW", ZORVLanguage::zh_TW},
                           {"ru_RU", ZORVLanguage::ru_RU},
                           {"ko_KR", ZORVLanguage::ko_KR},
                           {"ja_JP", ZORVLanguage::ja_JP},
                           {"ar", ZORVLanguage::ar},
                           {"tr_TR", ZORVLanguage::tr_TR},
                           {"de_DE", ZORVLanguage::de_DE},
                           {"fr", ZORVLanguage::fr},
                           {"ca_ES", ZORVLanguage::ca_ES},
                           {"pt_PT", ZORVLanguage::pt_PT},
                           {"it_IT", ZORVLanguage::it_IT},
                           {"VN", ZORVLanguage::VN},
                       });
  b.Static("LanguageHelper", "Texts by key from the language database, in the chosen language.")
      .function("Init",
                "Chooses the language (the stored choice, else the configuration's default), copies the database to "
                "the data folder and opens it.",
                [] { LanguageHelper::Init(); })
      .function("UnInit", "Closes the language database.", [] { LanguageHelper::UnInit(); })
      .function("SwitchLanguage", {"Stores a language choice (a ZORVLanguage value) and opens its texts.", "language"},
                [](int32_t val) { LanguageHelper::SwitchLanguage(val); })
      .function("GetLanguageType", "The chosen language, as a ZORVLanguage value.",
                [] { return static_cast<int32_t>(LanguageHelper::GetLanguageType()); })
      .function("TryGet",
                {"The text of a key: whether there is one, and the text (the key itself when there is none).", "key"},
                [](std::string key) {
                  // Filled through a reference parameter, which Lua has no counterpart for; the
                  // local stands in for it.
                  std::string text;
                  // The flag is needed because a miss still yields a text: an unknown key "abc"
                  // gives false and "abc", which by the text alone looks like a translation.
                  const bool found = LanguageHelper::TryGet(key, text);
                  // The tuple owns its string, so nothing refers to the local once the lambda
                  // returns; moving spares a copy of the text.
                  return std::make_tuple(found, std::move(text));
                });
  // Both properties have a getter and no setter, and each read builds a new string from the
  // constant.
  b.Static("LanguageAsset", "Where the language database is packaged.")
      .static_property("AssetObjName", "The database asset's name (\"language\").",
                       [] { return std::string(LanguageAsset::AssetObjName); })
      .static_property("AssetPath", "The database's folder under the package (\"PackResources/RefData/b_language/\").",
                       [] { return std::string(LanguageAsset::AssetPath); });
  // Setting the key does not refresh the label by itself: a key changed on an enabled label shows
  // at its next enabling.
  b.Class<TextBindLanguage, engine::Behaviour>(
       "TextBindLanguage", "A label that takes its text from the language table each time it is enabled.")
      .field<&TextBindLanguage::m_LanguageKey>("m_LanguageKey",
                                               "The key of its text; empty: the label's own text is the key.");
  // The list is shared by all callers, and loads do not add up: loading "a" and then "b" leaves
  // just "b" to match.
  b.Static("CheckSensitivityStr", "The sensitive-word filter for player names and chat.")
      .function("LoadStringDictionary",
                {"Loads the word list from a text, one word a line (replacing the list held).", "text"},
                [](std::string str) { CheckSensitivityStr::LoadStringDictionary(str); })
      .function("IsContainsSensitivityStr", {"Whether a text contains a word of the list (ignoring case).", "text"},
                [](std::string playerName) { return CheckSensitivityStr::IsContainsSensitivityStr(playerName); })
      .function("UnloadSensitivityDic", "Drops the word list.", [] { CheckSensitivityStr::UnloadSensitivityDic(); });
}

}  // namespace kel::bindings
