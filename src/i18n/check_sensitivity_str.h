// The forbidden-word filter for texts players type: the scripts load the words one by one, ask
// whether a text holds one anywhere (as any piece of two or more UTF-16 units, ignoring case),
// and unload them. The host holds no word list of its own. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

class CheckSensitivityStr {
 public:
  // Adds `str` lower-cased; a word already there is ignored.
  static void LoadStringDictionary(std::string_view str);
  // True when a piece of `playerName` of two or more units, lower-cased, is a loaded word; tried
  // from the first start position on, shorter pieces first. False for texts of under two units.
  static bool IsContainsSensitivityStr(std::string_view playerName);
  static void UnloadSensitivityDic();

  // The number of words loaded.
  static size_t Count() { return SensitivityStrDic.size(); }

 private:
  static inline std::unordered_set<std::u16string> SensitivityStrDic;
};
