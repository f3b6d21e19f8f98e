/*
 * Gathers the language keys that prefabs, scenes and scripts use, then looks each one up in each
 * language and records the misses as problem lines. check_language picks the input by folder
 * layout, fills one map of texts and one list of uses, and compares them at the end. The scanners
 * only append to that list, so the comparison is the same for loose files and for entries inside
 * zip archives. Files are visited in sorted order to keep the report stable.
 */
#include "lang/language_check.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "engine/base/strings.h"
#include "engine/content/zip_archive.h"
#include "i18n/text_case.h"
#include "lang/language_table.h"

namespace kel::lang {

namespace fs = std::filesystem;

namespace {

struct Use {
  // Kept as written in the file; check_language trims and lower-cases it for the lookup, while
  // messages show this form.
  std::string key;
  std::string where;
  bool label;  // labels also find the key under "$" + key
};

// A file that cannot be opened gives an empty string, which the scanners turn into no uses. Binary
// mode keeps the bytes unchanged.
std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// TextBindLanguage components in a prefab or scene tree, with their keys.
void scan_prefab(const std::string& text, const std::string& where, std::vector<Use>& uses) {
  // Exceptions are off, so text that is not JSON comes back as a discarded value and the file adds
  // no uses instead of ending the check.
  const auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) return;
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
    if (node.is_array()) {
      for (const auto& n : node) walk(n);
      return;
    }
    if (!node.is_object()) return;
    // The components are gathered first and judged after the loop, because the binding and the
    // text component may come in either order.
    if (auto comps = node.find("components"); comps != node.end() && comps->is_array()) {
      std::string key, label_text;
      bool bound = false;
      for (const auto& c : *comps) {
        if (!c.is_object()) continue;
        const std::string type = c.value("type", "");
        if (type == "TextBindLanguage") {
          bound = true;
          if (c.contains("m_LanguageKey") && c["m_LanguageKey"].is_string()) key = c["m_LanguageKey"];
        } else if (type == "engine.Text" && c.contains("text") && c["text"].is_string()) {
          label_text = c["text"];
        }
      }
      if (bound) {
        // With an empty m_LanguageKey and the label text "Start", the key is "Start"; with both
        // empty there is nothing to look up and no use is added.
        const std::string k = key.empty() ? label_text : key;
        if (!k.empty()) uses.push_back({k, where + " (" + node.value("name", "?") + ")", true});
      }
    }
    for (const auto& [name, value] : node.items()) {
      // Components were handled above, so only the other nested arrays and objects are walked,
      // which reaches child nodes under whatever name they are stored.
      if (name != "components" && (value.is_array() || value.is_object())) walk(value);
    }
  };
  walk(json);
}

void scan_script(const std::string& text, const std::string& where, std::vector<Use>& uses) {
  // Only a quoted literal directly after the parenthesis matches, so TryGet(name) and literals
  // containing a backslash are passed over. Group 1 holds a double-quoted key, group 2 a
  // single-quoted one.
  static const std::regex kCall(R"re(TryGet\s*\(\s*(?:"([^"\\]*)"|'([^'\\]*)'))re");
  for (std::sregex_iterator it(text.begin(), text.end(), kCall), end; it != end; ++it) {
    // The test is on matched rather than on emptiness, since group 1 can match an empty literal.
    const std::string key = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
    const size_t line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + it->position(), '\n'));
    uses.push_back({key, where + ":" + std::to_string(line), false});
  }
}

// The name decides the scanner, and other names are ignored. It is passed apart from the path
// because an archive entry has a name of its own.
void scan_file(const std::string& name, const std::string& text, const std::string& where, std::vector<Use>& uses) {
  if (name.ends_with(".prefab") || name.ends_with(".scene")) scan_prefab(text, where, uses);
  if (name.ends_with(".lua") || name.ends_with(".lua.txt")) scan_script(text, where, uses);
}

std::vector<fs::path> files_under(const fs::path& root) {
  std::vector<fs::path> files;
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_regular_file()) files.push_back(e.path());
  }
  // Directory iteration has no specified order, so sorting is what makes two runs list problems
  // alike.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

CheckReport check_language(const std::string& folder) {
  const fs::path root(folder);
  CheckReport report;
  std::vector<Use> uses;
  std::map<std::string, std::map<std::string, std::string>> texts;  // language -> key -> text
  // A lang/ folder marks a source tree; anything else must be a package with a language database.
  if (fs::is_directory(root / "lang")) {
    const LanguageTable table = read_tsv_folder((root / "lang").string());
    report.languages = table.languages;
    for (const auto& row : table.rows) {
      for (size_t l = 0; l < table.languages.size(); ++l) {
        // An empty cell is reported here and left out of the map, so a script or label using that
        // key is reported again at its own place.
        if (row.texts[l].empty()) {
          report.problems.push_back(row.where + ": key '" + row.key + "' has no text in " + table.languages[l]);
        } else {
          texts[table.languages[l]][row.key] = row.texts[l];
        }
      }
    }
    for (const char* sub : {"bundles", "Resources", "Scenes", "LuaScripts"}) {
      for (const auto& f : files_under(root / sub)) scan_file(f.filename().string(), read_text(f), f.string(), uses);
    }
  } else {
    const fs::path streaming = root / "StreamingAssets";
    auto language_bundle = engine::ZipArchive::Open((streaming / "refdata" / "b_language").string());
    auto bytes = language_bundle ? language_bundle->read("language.txt") : std::nullopt;
    // Both a bundle that does not open and one without the entry end up here.
    if (!bytes) {
      throw LangError("'" + folder + "' has no lang/ folder (a source tree) nor a language table " +
                      "refdata/b_language/language.txt (a package)");
    }
    texts = read_database(*bytes);
    // These languages come out in map order, by name, whereas a source tree keeps the order of its
    // header.
    for (const auto& [language, rows] : texts) report.languages.push_back(language);
    for (const auto& f : files_under(streaming)) {
      // Every file is tried as an archive, and those that do not open as one are skipped.
      auto zip = engine::ZipArchive::Open(f.string());
      if (!zip) continue;
      for (const auto& name : zip->names()) {
        if (auto text = zip->read_string(name)) scan_file(name, *text, f.string() + "/" + name, uses);
      }
    }
    // The package's LuaScripts/ repeats the scripts of the bundle luascript/b_lua.
    for (const char* sub : {"Resources", "Scenes"}) {
      for (const auto& f : files_under(root / sub)) scan_file(f.filename().string(), read_text(f), f.string(), uses);
    }
  }
  std::set<std::string> distinct;
  for (const auto& use : uses) {
    // Keys differing only in case count once in keys_used, however many places use them.
    distinct.insert(i18n::lower_utf8(use.key));
    const std::string id = i18n::lower_utf8(engine::trim(use.key));
    for (const auto& language : report.languages) {
      const auto& rows = texts[language];
      // An empty text counts as missing. This matters for packages, where read_database turns a
      // NULL text into an empty string.
      auto has = [&](const std::string& k) {
        auto it = rows.find(k);
        return it != rows.end() && !it->second.empty();
      };
      bool found = has(id);
      // A label with the key "Start" is looked up as "start" and then as "$start". A key already
      // beginning with "$" gets no second try, and neither does a script key.
      if (!found && use.label && !use.key.starts_with("$")) {
        found = has(i18n::lower_utf8(engine::trim("$" + use.key)));
      }
      if (!found) report.problems.push_back(use.where + ": key '" + use.key + "' has no text in " + language);
    }
  }
  report.keys_used = static_cast<int>(distinct.size());
  return report;
}

}  // namespace kel::lang
