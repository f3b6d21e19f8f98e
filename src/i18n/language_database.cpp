#include "i18n/language_database.h"

#include <sqlite3.h>

#include <cstring>
#include <fstream>

#include "engine/base/strings.h"

namespace kel::i18n {

namespace {

constexpr char kHeader[] = "SQLite format 3";  // with its terminating zero: the file's first 16 bytes

bool fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

// Reads the file's first bytes without SQLite: a file that is not a database (an empty one
// included, which SQLite would take for a new database) is refused before SQLite sees it.
bool has_header(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(error, "cannot open '" + path + "'");
  char head[sizeof kHeader] = {};
  in.read(head, sizeof head);
  if (in.gcount() != static_cast<std::streamsize>(sizeof head)) {
    return fail(error, "'" + path + "' is too short to be a SQLite database");
  }
  if (std::memcmp(head, kHeader, sizeof head) != 0) return fail(error, "'" + path + "' is not a SQLite database");
  return true;
}

// The first column of the first row of `sql` with `param` bound as ?1 (when not null), or
// nullopt when the statement fails or gives no row.
std::optional<std::string> scalar(sqlite3* db, const char* sql, const std::string* param = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return std::nullopt;
  if (param) sqlite3_bind_text(stmt, 1, param->data(), static_cast<int>(param->size()), SQLITE_TRANSIENT);
  std::optional<std::string> out;
  if (sqlite3_step(stmt) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    out = text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, 0))) : std::string();
  }
  sqlite3_finalize(stmt);
  return out;
}

// The first lines of quick_check, joined: "ok" for a sound file; nullopt when it cannot run.
std::optional<std::string> quick_check(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check(4)", -1, &stmt, nullptr) != SQLITE_OK) return std::nullopt;
  std::string out;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const auto* line = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    if (!line || std::strncmp(line, "*** in database", 15) == 0) continue;
    if (!out.empty()) out += "; ";
    out += line;
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return std::nullopt;
  return out;
}

bool configure(sqlite3* db) {
  int on = 0;
  bool ok = sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, &on) == SQLITE_OK && on == 1;
  ok = ok && sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &on) == SQLITE_OK && on == 0;
  ok = ok && sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, &on) == SQLITE_OK && on == 0;
  // Lookups read one ordinary table: nothing in the file gets to run a trigger or a view.
  ok = ok && sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &on) == SQLITE_OK && on == 0;
  ok = ok && sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, &on) == SQLITE_OK && on == 0;
  ok = ok && sqlite3_exec(db, "PRAGMA trusted_schema = OFF", nullptr, nullptr, nullptr) == SQLITE_OK;
  // The file is the connection's own copy and never changes while open: keep the shared lock
  // taken at the first read instead of locking and unlocking the file around every lookup.
  ok = ok && sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
  // A crafted file cannot make a lookup allocate without bound.
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 16 << 20);
  return ok;
}

}  // namespace

LanguageDatabase::~LanguageDatabase() {
  sqlite3_finalize(stmt_);
  sqlite3_close_v2(db_);
}

std::string LanguageDatabase::QuoteIdentifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  out += '"';
  return out;
}

std::unique_ptr<LanguageDatabase> LanguageDatabase::Open(const std::string& path, const std::string& table,
                                                         std::string* error) {
  if (!has_header(path, error)) return nullptr;
  std::unique_ptr<LanguageDatabase> self(new LanguageDatabase());
  const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE;
  if (sqlite3_open_v2(path.c_str(), &self->db_, flags, nullptr) != SQLITE_OK) {
    fail(error, "cannot open '" + path + "': " + (self->db_ ? sqlite3_errmsg(self->db_) : "out of memory"));
    return nullptr;
  }
  if (!configure(self->db_)) {
    fail(error, "cannot configure the database '" + path + "' for outside input");
    return nullptr;
  }
  const auto check = quick_check(self->db_);
  if (!check) {
    fail(error, "'" + path + "' cannot be read: " + sqlite3_errmsg(self->db_));
    return nullptr;
  }
  if (*check != "ok") {
    fail(error, "'" + path + "' is damaged: " + *check);
    return nullptr;
  }
  const auto type = scalar(self->db_, "SELECT type FROM sqlite_schema WHERE name = ?1 COLLATE NOCASE", &table);
  if (!type) return self;  // no table for this language: every lookup misses
  if (*type != "table") {
    fail(error, "'" + path + "': '" + table + "' is a " + *type + ", not a table");
    return nullptr;
  }
  const auto sql = scalar(self->db_, "SELECT sql FROM sqlite_schema WHERE name = ?1 COLLATE NOCASE", &table);
  if (sql && engine::ascii_istarts_with(*sql, "CREATE VIRTUAL")) {
    fail(error, "'" + path + "': '" + table + "' is a virtual table");
    return nullptr;
  }
  if (scalar(self->db_, "SELECT name FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE",
             &table)) {
    fail(error, "'" + path + "': the table '" + table + "' has a trigger");
    return nullptr;
  }
  const std::string query = "SELECT * FROM " + QuoteIdentifier(table) + " WHERE Id = ?1";
  if (sqlite3_prepare_v3(self->db_, query.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &self->stmt_, nullptr) != SQLITE_OK) {
    fail(error, "'" + path + "': the table '" + table + "' cannot be queried: " + sqlite3_errmsg(self->db_));
    return nullptr;
  }
  for (int i = 0, n = sqlite3_column_count(self->stmt_); i < n; ++i) {
    const char* name = sqlite3_column_name(self->stmt_, i);
    if (name && engine::ascii_iequals(name, "Langugae")) {
      self->text_column_ = i;
      break;
    }
  }
  return self;
}

std::optional<std::string> LanguageDatabase::Find(std::string_view id) {
  if (!stmt_) return std::nullopt;
  ++queries_;
  sqlite3_reset(stmt_);
  sqlite3_bind_text(stmt_, 1, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
  std::optional<std::string> out;
  if (sqlite3_step(stmt_) == SQLITE_ROW) {
    out.emplace();
    if (text_column_ >= 0) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, text_column_));
      if (text) out->assign(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, text_column_)));
    }
  }
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
  return out;
}

}  // namespace kel::i18n
