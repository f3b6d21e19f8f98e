/*
 * Turns tab-separated language sources into one table, the table into the bytes of an SQLite
 * database, and such bytes back into maps. parse_tsv is called once per file on the same
 * LanguageTable, so its rows and languages carry over and clashes between files are caught. Texts
 * are matched to languages by index all the way, which is why each row must have exactly one text
 * per language before build_database reads it. Both database functions work on an in-memory
 * connection held by Db, and failures leave as LangError.
 */
#include "lang/language_table.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/base/enum_names.h"
#include "engine/base/strings.h"
#include "i18n/language_database.h"
#include "i18n/text_case.h"
#include "shell/config/shell_enums.h"

namespace kel::lang {

namespace {

// Returns one cell more than there are tabs, keeping empty ones: "a<TAB><TAB>b" gives "a", "" and
// "b". The cells are views into the line and live only as long as its text.
std::vector<std::string_view> split_tabs(std::string_view line) {
  std::vector<std::string_view> cells;
  size_t start = 0;
  while (true) {
    const size_t tab = line.find('\t', start);
    cells.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  return cells;
}

[[noreturn]] void error_at(const std::string& file, int line, size_t column, const std::string& what) {
  throw LangError(file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what);
}

// Column (from 1) of cell `index` in `cells` of one line.
size_t column_of(const std::vector<std::string_view>& cells, size_t index) {
  // Each earlier cell takes its bytes plus one tab: after "key" and "en_US" the third cell starts
  // at 1 + 4 + 6 = 11. Columns here count bytes, not characters.
  size_t col = 1;
  for (size_t i = 0; i < index && i < cells.size(); ++i) col += cells[i].size() + 1;
  return col;
}

// Owns the connection so that it is closed on every way out, including a LangError thrown halfway.
// Statements must be finalized first, because sqlite3_close refuses a connection that still has
// some.
class Db {
 public:
  Db() {
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK) throw LangError("cannot make a database in memory");
  }
  ~Db() { sqlite3_close(db_); }
  void exec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      // The message is copied before its buffer goes back to SQLite.
      std::string message = err ? err : "?";
      sqlite3_free(err);
      throw LangError("database: " + message);
    }
  }
  sqlite3* get() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace

void parse_tsv(std::string_view text, const std::string& file, LanguageTable& table) {
  // Without this a byte-order mark would stick to the first cell and the header would not equal
  // "key".
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::set<std::string> keys;
  // Seeding the set with the rows of earlier files makes a key repeated in another file a
  // duplicate too.
  for (const auto& row : table.rows) keys.insert(row.key);
  bool header_seen = false;
  std::vector<std::string> languages;
  int line_no = 0;
  size_t pos = 0;
  // The bound includes the end, so text after the last newline, even none, gets one pass; the
  // checks of end against the size then leave the loop.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_no;
    if (line.ends_with('\r')) line.remove_suffix(1);
    // The "#" counts only as the very first character, so a line with spaces before it is read as
    // data.
    if (engine::trim(line).empty() || line.starts_with('#')) {
      if (end == text.size()) break;
      continue;
    }
    const auto cells = split_tabs(line);
    if (!header_seen) {
      header_seen = true;
      if (cells[0] != "key")
        error_at(file, line_no, 1, "the header must start with 'key', found '" + std::string(cells[0]) + "'");
      for (size_t i = 1; i < cells.size(); ++i) {
        const std::string name(engine::trim(cells[i]));
        const auto value = engine::enum_from_name<ZORVLanguage>(name);
        if (!value || *value == ZORVLanguage::NONE) {
          error_at(
              file, line_no, column_of(cells, i),
              "unknown language column '" + name + "' (languages: " + engine::enum_name_list<ZORVLanguage>() + ")");
        }
        if (std::find(languages.begin(), languages.end(), name) != languages.end()) {
          error_at(file, line_no, column_of(cells, i), "language column '" + name + "' appears twice");
        }
        languages.push_back(name);
      }
      if (languages.empty()) error_at(file, line_no, line.size() + 1, "the header names no language");
      // The order is compared as well, because the texts of all files are read by the column index
      // of one shared list.
      if (!table.languages.empty() && table.languages != languages) {
        error_at(file, line_no, 1, "the languages differ from those of the files before");
      }
      table.languages = languages;
      if (end == text.size()) break;
      continue;
    }
    // With two languages a row needs three cells. A row of four is reported at its fourth cell, a
    // row of two just past its end.
    if (cells.size() != languages.size() + 1) {
      error_at(file, line_no,
               cells.size() > languages.size() + 1 ? column_of(cells, languages.size() + 1) : line.size() + 1,
               "expected " + std::to_string(languages.size() + 1) + " columns (key and " +
                   std::to_string(languages.size()) + " languages), found " + std::to_string(cells.size()));
    }
    LanguageTable::Row row;
    // Normalising comes before the duplicate test, so "Hello" and "hello" clash.
    row.key = i18n::lower_utf8(engine::trim(cells[0]));
    if (row.key.empty()) error_at(file, line_no, 1, "empty key");
    if (!keys.insert(row.key).second) {
      std::string first;
      // The set holds no positions, so the first place is searched for, on this failing path only.
      for (const auto& r : table.rows) {
        if (r.key == row.key) first = r.where;
      }
      error_at(file, line_no, 1, "duplicate key '" + row.key + "' (first at " + first + ")");
    }
    for (size_t i = 1; i < cells.size(); ++i) row.texts.emplace_back(cells[i]);
    row.where = file + ":" + std::to_string(line_no);
    table.rows.push_back(std::move(row));
    if (end == text.size()) break;
  }
  // A file with nothing but comments or blank lines is an error too, not an empty table.
  if (!header_seen) throw LangError(file + ":1:1: no header row (key, then the languages)");
}

LanguageTable read_tsv_folder(const std::string& folder) {
  namespace fs = std::filesystem;
  LanguageTable table;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return table;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.is_regular_file() && e.path().extension() == ".tsv") files.push_back(e.path());
  }
  // The name order fixes the row order, and with it the order of the inserts and the bytes of the
  // database.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    if (!in) throw LangError("cannot read '" + f.string() + "'");
    const std::string text(std::istreambuf_iterator<char>(in), {});
    parse_tsv(text, f.string(), table);
  }
  return table;
}

std::vector<uint8_t> build_database(const LanguageTable& table) {
  Db db;
  db.exec("PRAGMA journal_mode = OFF; PRAGMA page_size = 4096; BEGIN");
  for (size_t l = 0; l < table.languages.size(); ++l) {
    const std::string name = i18n::LanguageDatabase::QuoteIdentifier(table.languages[l]);
    db.exec("CREATE TABLE " + name + " (Id TEXT NOT NULL PRIMARY KEY, Langugae TEXT NOT NULL)");
    sqlite3_stmt* stmt = nullptr;
    const std::string insert = "INSERT INTO " + name + " (Id, Langugae) VALUES (?1, ?2)";
    if (sqlite3_prepare_v2(db.get(), insert.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
      throw LangError(std::string("database: ") + sqlite3_errmsg(db.get()));
    }
    for (const auto& row : table.rows) {
      const std::string& text = row.texts[l];
      // No row is written for an empty text, so a lookup in the database finds the key absent
      // rather than blank.
      if (text.empty()) continue;
      // SQLITE_STATIC makes no copy; that holds because the table stays unchanged until the step
      // below is done.
      sqlite3_bind_text(stmt, 1, row.key.data(), static_cast<int>(row.key.size()), SQLITE_STATIC);
      sqlite3_bind_text(stmt, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      const int rc = sqlite3_step(stmt);
      // The reset readies the statement for the next row, whose bindings replace these; the result
      // code was saved before it.
      sqlite3_reset(stmt);
      if (rc != SQLITE_DONE) {
        sqlite3_finalize(stmt);
        throw LangError(std::string("database: ") + sqlite3_errmsg(db.get()));
      }
    }
    sqlite3_finalize(stmt);
  }
  db.exec("COMMIT");
  sqlite3_int64 size = 0;
  // Serialising waits for the COMMIT. The buffer comes from SQLite's allocator, so it is copied
  // out and given back with sqlite3_free.
  unsigned char* bytes = sqlite3_serialize(db.get(), "main", &size, 0);
  if (!bytes) throw LangError("database: cannot serialise");
  std::vector<uint8_t> out(bytes, bytes + size);
  sqlite3_free(bytes);
  return out;
}

std::map<std::string, std::map<std::string, std::string>> read_database(const std::vector<uint8_t>& bytes) {
  Db db;
  // The copy must come from SQLite's allocator, because FREEONCLOSE hands it over to SQLite, which
  // also frees it when the call fails. For zero bytes the allocator returns null, which is not
  // taken for a lack of memory.
  auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size()));
  if (!copy && !bytes.empty()) throw LangError("out of memory");
  std::copy(bytes.begin(), bytes.end(), copy);
  if (sqlite3_deserialize(db.get(), "main", copy, static_cast<sqlite3_int64>(bytes.size()),
                          static_cast<sqlite3_int64>(bytes.size()),
                          SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
    throw LangError("not a language database");
  }
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  // With views off, a view named like a language fails to prepare and is passed over as if the
  // table were absent.
  sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
  std::map<std::string, std::map<std::string, std::string>> out;
  // The enumeration drives the loop, so tables with other names are ignored.
  for (const auto& v : engine::EnumNames<ZORVLanguage>::values) {
    if (v.value == ZORVLanguage::NONE) continue;
    const std::string name(v.name);
    const std::string sql = "SELECT Id, Langugae FROM " + i18n::LanguageDatabase::QuoteIdentifier(name);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) continue;  // no such table
    // The entry is made before reading, so a language whose table has no rows is still listed.
    auto& rows = out[name];
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
      // Both strings are copied here, since SQLite's pointers last only until the next step. A row
      // with a NULL Id is dropped.
      if (id) rows.emplace(id, text ? text : "");
    }
    sqlite3_finalize(stmt);
    // The loop also ends on an error, and throwing then keeps a half-read table from passing as
    // complete.
    if (rc != SQLITE_DONE) throw LangError("the table '" + name + "' cannot be read");
  }
  return out;
}

}  // namespace kel::lang
