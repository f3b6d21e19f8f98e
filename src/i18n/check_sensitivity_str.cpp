#include "i18n/check_sensitivity_str.h"

#include "engine/base/utf.h"
#include "i18n/text_case.h"

void CheckSensitivityStr::LoadStringDictionary(std::string_view str) {
  SensitivityStrDic.insert(kel::i18n::lower_utf16(engine::utf8_to_utf16(str)));
}

bool CheckSensitivityStr::IsContainsSensitivityStr(std::string_view playerName) {
  if (SensitivityStrDic.empty()) return false;
  // Lower-casing maps unit to unit, so lower-casing the whole text once gives every piece's
  // lower case at the same positions.
  const std::u16string text = kel::i18n::lower_utf16(engine::utf8_to_utf16(playerName));
  const size_t n = text.size();
  if (n < 2) return false;
  const std::u16string_view view(text);
  for (size_t start = 0; start + 1 < n; ++start) {
    for (size_t length = 2; start + length <= n; ++length) {
      if (SensitivityStrDic.contains(std::u16string(view.substr(start, length)))) return true;
    }
  }
  return false;
}

void CheckSensitivityStr::UnloadSensitivityDic() { SensitivityStrDic.clear(); }
