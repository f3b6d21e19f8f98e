/*
 * Keeps preferences as one JSON object in memory and moves it to and from disk. The accessors
 * first go through ensure_loaded, which reads the file a single time; changes mark the object
 * dirty, and a successful Save clears the mark. An unreadable file sets a second flag that makes
 * Save rename it before writing. player_prefs attaches one store to a Runtime and saves it from a
 * quit hook and again from the destructor, each time only if it is dirty.
 */
#include "engine/content/player_prefs.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/base/files.h"
#include "engine/base/logger.h"
#include "engine/object/runtime.h"

namespace engine {

namespace {
// The shortest decimal that reads back as the same float, kept a JSON float ("1.0", "0.1").
double shortest_double(float value) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  // Widening 0.1f directly gives 0.10000000149011612, which is what the file would show; going
  // through the text "0.1" stores the double 0.1 instead. The widened value remains as the result
  // if the formatting fails.
  double out = value;
  if (ec == std::errc()) std::from_chars(buf, end, out);
  return out;
}
}  // namespace

PlayerPrefs::PlayerPrefs(std::string folder) : folder_(std::move(folder)) {}

void PlayerPrefs::ensure_loaded() {
  if (loaded_) return;
  // Set before the read, so a missing or bad file is neither read nor reported again by later
  // calls.
  loaded_ = true;
  auto text = read_file(file_path());
  if (!text) return;  // no file yet
  try {
    if (json_nesting_exceeds(*text)) throw std::runtime_error("nested deeper than the engine reads");
    Json parsed = Json::parse(*text);
    if (!parsed.is_object()) throw std::runtime_error("the file is not a JSON object");
    values_ = std::move(parsed);
  } catch (const std::exception& e) {
    log().warning("PlayerPrefs: cannot read '" + file_path() + "' (" + e.what() +
                  "); starting with no preferences. The file is kept until the next Save, which moves it to " +
                  kFileName + ".corrupt");
    // dirty_ stays false here, so a session that changes nothing leaves the bad file untouched
    // when it ends.
    values_ = Json::object();
    keep_corrupt_ = true;
  }
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view fallback) {
  ensure_loaded();
  auto it = values_.find(std::string(key));
  return it != values_.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}

int PlayerPrefs::GetInt(std::string_view key, int fallback) {
  ensure_loaded();
  auto it = values_.find(std::string(key));
  if (it == values_.end() || !(it->is_number_integer())) return fallback;
  const int64_t v = it->get<int64_t>();
  // A file can hold 3000000000, which fits int64_t but not a 32-bit int; the fallback is returned
  // rather than a wrapped number.
  return std::in_range<int>(v) ? static_cast<int>(v) : fallback;
}

float PlayerPrefs::GetFloat(std::string_view key, float fallback) {
  ensure_loaded();
  auto it = values_.find(std::string(key));
  // An integer entry does not count as a float: after SetInt(key, 1) this returns the fallback.
  return it != values_.end() && it->is_number_float() ? it->get<float>() : fallback;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  ensure_loaded();
  values_[std::string(key)] = std::string(value);
  dirty_ = true;
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
  ensure_loaded();
  values_[std::string(key)] = value;
  dirty_ = true;
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
  ensure_loaded();
  // JSON has no number for NaN or infinity, so the value could not be read back. An earlier value
  // under the key stays.
  if (!std::isfinite(value)) {
    log().warning("PlayerPrefs: SetFloat('" + std::string(key) + "') with a value that is not finite is refused");
    return;
  }
  values_[std::string(key)] = shortest_double(value);
  dirty_ = true;
}

bool PlayerPrefs::HasKey(std::string_view key) {
  ensure_loaded();
  return values_.contains(std::string(key));
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  ensure_loaded();
  if (values_.erase(std::string(key)) > 0) dirty_ = true;
}

void PlayerPrefs::DeleteAll() {
  ensure_loaded();
  values_ = Json::object();
  dirty_ = true;
}

bool PlayerPrefs::Save() {
  ensure_loaded();
  const std::string path = file_path();
  if (keep_corrupt_) {
    const std::string aside = path + ".corrupt";
    // The rename must come before the write, which would replace the unreadable file at the same
    // path.
    if (std::rename(path.c_str(), aside.c_str()) == 0) {
      log().warning("PlayerPrefs: the unreadable file was kept as '" + aside + "'");
    }
    keep_corrupt_ = false;
  }
  std::string error;
  if (!write_file_atomically(path, values_.dump(2) + "\n", &error)) {
    log().error("PlayerPrefs: cannot save: " + error);
    // dirty_ is still set if there were changes, so the quit hook or the destructor tries again.
    return false;
  }
  dirty_ = false;
  return true;
}

namespace {
// The engine instance's preferences, saved as the instance ends.
struct StoredPreferences {
  PlayerPrefs prefs;
  explicit StoredPreferences(std::string folder) : prefs(std::move(folder)) {}
  ~StoredPreferences() { save_if_changed(); }
  void save_if_changed() {
    if (prefs.dirty()) prefs.Save();
  }
};
}  // namespace

PlayerPrefs& player_prefs(Runtime& runtime) {
  if (auto* found = runtime.find_subsystem<StoredPreferences>()) return found->prefs;
  auto& added = runtime.add_subsystem(std::make_unique<StoredPreferences>(runtime.application().persistentDataPath));
  runtime.add_quit_hook([&added] { added.save_if_changed(); });
  return added.prefs;
}

}  // namespace engine
