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

void BindI18n(bridge::Binder& b) {
  b.Enum<ZORVLanguage>("ZORVLanguage", {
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
  b.Static("LanguageHelper")
      .function("Init", [] { LanguageHelper::Init(); })
      .function("UnInit", [] { LanguageHelper::UnInit(); })
      .function("SwitchLanguage", [](int32_t val) { LanguageHelper::SwitchLanguage(val); })
      .function("GetLanguageType", [] { return static_cast<int32_t>(LanguageHelper::GetLanguageType()); })
      .function("TryGet", [](std::string key) {
        std::string text;
        const bool found = LanguageHelper::TryGet(key, text);
        return std::make_tuple(found, std::move(text));
      });
  b.Static("LanguageAsset")
      .static_property("AssetObjName", [] { return std::string(LanguageAsset::AssetObjName); })
      .static_property("AssetPath", [] { return std::string(LanguageAsset::AssetPath); });
  b.Class<TextBindLanguage, engine::Behaviour>("TextBindLanguage")
      .field<&TextBindLanguage::m_LanguageKey>("m_LanguageKey");
  b.Static("CheckSensitivityStr")
      .function("LoadStringDictionary", [](std::string str) { CheckSensitivityStr::LoadStringDictionary(str); })
      .function("IsContainsSensitivityStr",
                [](std::string playerName) { return CheckSensitivityStr::IsContainsSensitivityStr(playerName); })
      .function("UnloadSensitivityDic", [] { CheckSensitivityStr::UnloadSensitivityDic(); });
}

}  // namespace kel::bindings
