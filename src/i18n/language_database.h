// The language database as outside input: a SQLite file opened read-only with the defensive
// configuration (no schema trust, no extensions, no triggers or views run), accepted only when
// it passes a check at open (SQLite header, quick_check, the language's table an ordinary table
// without triggers). One prepared statement answers every lookup of that table; the table name
// is quoted as an identifier and the key is bound as a parameter.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace kel::i18n {

class LanguageDatabase {
 public:
  ~LanguageDatabase();
  LanguageDatabase(const LanguageDatabase&) = delete;
  LanguageDatabase& operator=(const LanguageDatabase&) = delete;

  // Opens `path` for lookups in `table`. nullptr when the file is missing or fails the check;
  // `error` (when given) then names the cause in one line. A database without that table opens:
  // every lookup in it finds nothing.
  static std::unique_ptr<LanguageDatabase> Open(const std::string& path, const std::string& table,
                                                std::string* error = nullptr);

  // The column "Langugae" of the first row whose "Id" is `id` (compared as stored); nullopt when
  // there is no such row, no such table or the query fails. A NULL text reads as empty.
  std::optional<std::string> Find(std::string_view id);

  bool has_table() const { return stmt_ != nullptr; }
  // Statements run against the file since it was opened (one per Find on an existing table).
  int64_t query_count() const { return queries_; }

  // `name` as a quoted SQL identifier ("a""b").
  static std::string QuoteIdentifier(std::string_view name);

 private:
  LanguageDatabase() = default;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  int text_column_ = -1;
  int64_t queries_ = 0;
};

}  // namespace kel::i18n
