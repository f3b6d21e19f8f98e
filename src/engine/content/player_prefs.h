// Stored preferences: string, integer and float values by key, kept in memory and written to
// PlayerPrefs.json in the persistent-data folder by Save() (atomically: a crash mid-write leaves
// the previous file). The file is read at first use. A file that cannot be parsed is reported,
// the preferences start empty, and the file is left alone until the next Save, which first keeps
// it as PlayerPrefs.json.corrupt. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/base/json.h"

namespace engine {

class Runtime;

class PlayerPrefs {
 public:
  static constexpr const char* kFileName = "PlayerPrefs.json";

  // Preferences stored in `folder` (created on Save when missing).
  explicit PlayerPrefs(std::string folder);

  // The stored value, or `fallback` when the key is absent or holds another kind of value.
  std::string GetString(std::string_view key, std::string_view fallback = "");
  int GetInt(std::string_view key, int fallback = 0);
  float GetFloat(std::string_view key, float fallback = 0);
  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, int value);
  // A value that is not finite cannot be stored; it is refused with a warning.
  void SetFloat(std::string_view key, float value);
  bool HasKey(std::string_view key);
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Writes the file; false (logged) when it cannot, and the values stay in memory.
  bool Save();

  // True when something changed since the last load or save.
  bool dirty() const { return dirty_; }
  std::string file_path() const { return folder_ + "/" + kFileName; }

 private:
  void ensure_loaded();
  std::string folder_;
  Json values_ = Json::object();
  bool loaded_ = false;
  bool dirty_ = false;
  bool keep_corrupt_ = false;  // the file on disk could not be read: keep a copy before replacing it
};

// The stored preferences of an engine instance, in its persistent-data folder, read at first use;
// saved when the application quits or the engine instance ends, if anything changed.
PlayerPrefs& player_prefs(Runtime& runtime);

}  // namespace engine
