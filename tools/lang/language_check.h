// `kel lang check`: the keys a game uses that have no text in some language. Keys come from
// TextBindLanguage labels in prefabs (the field m_LanguageKey, else the label's text; such a key
// also counts as found under "$" + key, as labels look it up) and from literal TryGet("...")
// calls in scripts; texts from the game's language source (SOURCE/lang/*.tsv, where a row with
// an empty cell is reported too) or from a package's language database.
#pragma once

#include <string>
#include <vector>

namespace kel::lang {

struct CheckReport {
  std::vector<std::string> languages;
  int keys_used = 0;
  std::vector<std::string> problems;  // one line each: "FILE: key 'k' has no text in zh_CN"
};

// Throws LangError when the folder is neither a source tree nor a package with a language table.
CheckReport check_language(const std::string& package_or_source);

}  // namespace kel::lang
