// The build's configuration: server addresses, client version, platform/area/channel/game
// identity, build type and asset load mode. It is the built-in resource "GameConfig"
// (Resources/GameConfig.json, keys named as the fields below, enumerations by value name or
// number), read once and then held for the life of the process; the host only reads it.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/field_codec.h"
#include "engine/content/resources.h"
#include "shell/config/format_exception.h"
#include "shell/config/shell_enums.h"

class GameConfig {
 public:
  // A new configuration: every text empty, default language zh_CN, the other values their first.
  GameConfig() = default;

  // The configuration in use; loads the resource "GameConfig" when none is held. nullptr when the
  // resource is missing or is not a configuration (logged); the next call tries again.
  static GameConfig* Get();
  // Starts a background load of the resource when no configuration is held (or returns the one
  // already running); when it completes, its configuration becomes the one in use unless one is
  // held by then. Returns the request of the last background load, nullptr when a configuration
  // was held before any was started.
  static std::shared_ptr<engine::ResourceRequest> LoadAsync();
  // A configuration with exactly these values; it does not become the one in use.
  static std::unique_ptr<GameConfig> Generate(ZORVLanguage language, std::string phpUrl, std::string cdnUrl,
                                              std::string version, E_DevicePlatform devicePlatform,
                                              std::string platformId, std::string areaId, std::string gameId,
                                              std::string channelId, E_BuildType buildType,
                                              E_AssetLoadMode assetLoadMode);
  // Reads a configuration file's text. nullptr (logged) when it is not a JSON object; bad fields
  // are logged with their names and keep their defaults.
  static std::unique_ptr<GameConfig> FromJson(std::string_view text, const std::string& source);

  // Tests only: forgets the held configuration and request, so the next Get loads again.
  static void ResetForTests();

  ZORVLanguage DefaultLanguage() const { return m_DefaultLanguage; }
  const std::string& PHPUrl() const { return m_PHPUrl; }
  const std::string& CDNUrl() const { return m_CDNUrl; }
  const std::string& PlatformId() const { return m_PlatformId; }
  const std::string& AreaId() const { return m_AreaId; }
  const std::string& ChannelId() const { return m_ChannelId; }
  const std::string& GameId() const { return m_GameId; }
  const std::string& Version() const { return m_Version; }
  E_DevicePlatform DevicePlatform() const { return m_DevicePlatform; }
  E_BuildType BuildType() const { return m_BuildType; }
  // The content server's Ed25519 public key (hex); empty (the default) when the remote version
  // file is not signed. With a key, the update accepts only a validly signed version file.
  const std::string& ContentPublicKey() const { return m_ContentPublicKey; }
  // The scripts' budgets (0, the default: the host's): instructions per call from the host, and the
  // interpreter's memory in MiB. kel run --script-budget overrides the first.
  int64_t ScriptInstructionBudget() const { return m_ScriptInstructionBudget; }
  int64_t ScriptMemoryBudgetMB() const { return m_ScriptMemoryBudgetMB; }
  // Seconds a web request (the remote version file, NetWorkHelper) may take in all, however
  // slowly its bytes come; 0 or less: 30.
  double RequestTimeout() const { return m_RequestTimeout; }
  // A PEM file of the certificate authorities https servers are checked against, in place of the
  // system's (a path relative to the package, or absolute); empty (the default): the system's.
  const std::string& CAFile() const { return m_CAFile; }
  // The stored mode, except in a development run (kel run --dev), which reads LocalResources.
  E_AssetLoadMode AssetLoadMode() const;
  // The version sent to the web back end: Version with its last number raised by the channel
  // number ("1.0.5" with channel "100" -> "1.0.105"; "5" with "3" -> "8"). Throws FormatException
  // when the last part of the version or the channel id is not a decimal 32-bit integer.
  std::string PhpReqVersion() const;

  // The game's own settings ("m_Settings", an object of strings: server addresses and the like),
  // which the host does not read; nullopt for a key that is not set.
  std::optional<std::string> Setting(const std::string& key) const;
  const std::map<std::string, std::string>& Settings() const { return m_Settings; }

  // Values that replace the stored ones in every configuration read from now on (kel run --set):
  // a key naming a field ("m_CDNUrl") sets that field, any other key a setting. A field's value is
  // read as its configuration file would give it (a number for a numeric field, else the text).
  using Overrides = std::vector<std::pair<std::string, std::string>>;
  static void SetOverrides(Overrides overrides);
  // Empty when KEY=VALUE can be applied; otherwise why not (an unknown field, a number that is
  // not one). A key starting with "m_" must name a field, so a misspelt field is not taken for a
  // setting.
  static std::string CheckOverride(const std::string& key, const std::string& value);

  // The fields as configuration files name them.
  static const engine::FieldTable<GameConfig>& JsonFields();

 private:
  ZORVLanguage m_DefaultLanguage = ZORVLanguage::zh_CN;
  std::string m_PHPUrl;
  std::string m_CDNUrl;
  std::string m_PlatformId;
  std::string m_AreaId;
  std::string m_ChannelId;
  std::string m_GameId;
  std::string m_Version;
  E_DevicePlatform m_DevicePlatform = E_DevicePlatform::pc;
  E_BuildType m_BuildType = E_BuildType::Release;
  E_AssetLoadMode m_AssetLoadMode = E_AssetLoadMode::LocalResources;
  std::string m_ContentPublicKey;
  int64_t m_ScriptInstructionBudget = 0;
  int64_t m_ScriptMemoryBudgetMB = 0;
  double m_RequestTimeout = 30;
  std::string m_CAFile;
  std::map<std::string, std::string> m_Settings;

  // The JSON value an override stands for: the file's form of `key`'s field, or nullopt with
  // `error` set.
  static std::optional<engine::Json> OverrideJson(const std::string& key, const std::string& value, std::string& error);
  void ApplyOverrides(const std::string& source);

  static inline Overrides m_Overrides;                               // kel run --set, in order
  static inline std::unique_ptr<GameConfig> m_Config;                // the configuration in use
  static inline std::shared_ptr<engine::ResourceRequest> m_Request;  // the last background load
};
