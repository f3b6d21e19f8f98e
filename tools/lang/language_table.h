// The source of a game's texts and the language database made from it (kel lang build, kel pack):
//
//   key<TAB>en_US<TAB>zh_CN          header: "key", then languages as the enumeration names them
//   hello<TAB>Hello<TAB>你好          one row per key; an empty cell is no text in that language
//
// Lines starting with "#" and blank lines are skipped. Keys are stored lower-cased and trimmed,
// as lookups ask for them; texts are stored as written ("\n" stays the two characters). The
// database has one table per language with the columns Id and Langugae; the same source gives
// the same bytes.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kel::lang {

struct LangError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct LanguageTable {
  std::vector<std::string> languages;  // in header order
  struct Row {
    std::string key;                 // lower-cased and trimmed
    std::vector<std::string> texts;  // one per language, "" for none
    std::string where;               // "FILE:LINE"
  };
  std::vector<Row> rows;  // in source order
};

// Parses one source file's text into `table` (adding rows; a second file must name the same
// languages in the same order). Throws LangError "FILE:LINE:COLUMN: ..." for an unknown or
// repeated language column, a wrong number of columns, an empty or duplicate key.
void parse_tsv(std::string_view text, const std::string& file, LanguageTable& table);
// Every SOURCE_DIR/*.tsv in name order; an empty table when there is none.
LanguageTable read_tsv_folder(const std::string& folder);

// The SQLite database file of the table, as bytes.
std::vector<uint8_t> build_database(const LanguageTable& table);

// Reads every language table of a database's bytes back (languages whose table exists, rows by
// key), for checks. Throws LangError when the bytes are not a readable database.
std::map<std::string, std::map<std::string, std::string>> read_database(const std::vector<uint8_t>& bytes);

}  // namespace kel::lang
