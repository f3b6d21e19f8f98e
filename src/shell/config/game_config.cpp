/*
 * Reads the configuration from JSON, keeps one instance for the process and lays command-line
 * overrides over it. Get() and LoadAsync() both fetch the same resource and pass it through
 * from_asset() to FromJson(), which reads the fields by table, then the free-form settings, then
 * the overrides. The field table also drives the checking and converting of overrides, so files
 * and overrides share one set of names and kinds. The held configuration, the last request and the
 * override list are static state.
 */
#include "shell/config/game_config.h"

#include <charconv>
#include <limits>

#include "engine/base/logger.h"
#include "engine/base/strings.h"
#include "engine/content/resources.h"
#include "engine/object/runtime.h"

namespace {

constexpr const char* kResourceName = "GameConfig";

// A decimal 32-bit integer as the configuration's numbers are written: optional surrounding
// spaces, an optional sign, digits.
int32_t parse_int32(std::string_view text, const std::string& what) {
  std::string_view t = engine::trim(text, engine::kAsciiSpaces);
  bool negative = false;
  // One sign is taken off. A lone "-" then leaves no digits and is refused, and so is "+-5", whose
  // second sign is not a digit.
  if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  int64_t value = 0;
  bool ok = !t.empty() && t.size() <= 10;
  for (char c : t) {
    if (c < '0' || c > '9') {
      ok = false;
      break;
    }
    value = value * 10 + (c - '0');
  }
  // The sign is applied before the range check because the range is uneven: -2147483648 is
  // accepted while 2147483648 is refused.
  if (negative) value = -value;
  if (!ok || value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
    throw kel::config::FormatException("PhpReqVersion: " + what + " '" + std::string(text) +
                                       "', which is not a decimal 32-bit integer");
  }
  return static_cast<int32_t>(value);
}

std::unique_ptr<GameConfig> from_asset(const std::shared_ptr<engine::Asset>& asset) {
  auto text = engine::asset_as<engine::TextAsset>(asset);
  // A null asset returns nullptr without a message here; only an asset of the wrong kind is
  // logged.
  if (!text) {
    if (asset)
      engine::log().error("GameConfig: the resource \"GameConfig\" is a " + asset->type_name() +
                          ", not a configuration file");
    return nullptr;
  }
  return GameConfig::FromJson(text->text(), "Resources/GameConfig");
}

}  // namespace

const engine::FieldTable<GameConfig>& GameConfig::JsonFields() {
  // Built once, on first use. A field added here can be read from files and set by an override
  // alike. m_Settings is left out because its keys are free, and FromJson reads it by hand.
  static const engine::FieldTable<GameConfig> table = [] {
    engine::FieldTable<GameConfig> t;
    t.field("m_DefaultLanguage", &GameConfig::m_DefaultLanguage)
        .field("m_PHPUrl", &GameConfig::m_PHPUrl)
        .field("m_CDNUrl", &GameConfig::m_CDNUrl)
        .field("m_PlatformId", &GameConfig::m_PlatformId)
        .field("m_AreaId", &GameConfig::m_AreaId)
        .field("m_ChannelId", &GameConfig::m_ChannelId)
        .field("m_GameId", &GameConfig::m_GameId)
        .field("m_Version", &GameConfig::m_Version)
        .field("m_DevicePlatform", &GameConfig::m_DevicePlatform)
        .field("m_BuildType", &GameConfig::m_BuildType)
        .field("m_AssetLoadMode", &GameConfig::m_AssetLoadMode)
        .field("m_ContentPublicKey", &GameConfig::m_ContentPublicKey)
        .field("m_ScriptInstructionBudget", &GameConfig::m_ScriptInstructionBudget)
        .field("m_ScriptMemoryBudgetMB", &GameConfig::m_ScriptMemoryBudgetMB)
        .field("m_RequestTimeout", &GameConfig::m_RequestTimeout)
        .field("m_CAFile", &GameConfig::m_CAFile);
    return t;
  }();
  return table;
}

std::unique_ptr<GameConfig> GameConfig::FromJson(std::string_view text, const std::string& source) {
  std::string error;
  auto parsed = engine::parse_json_bounded(text, &error);
  if (!parsed) {
    engine::log().error(source + ": " + error);
    return nullptr;
  }
  const engine::Json& json = *parsed;
  if (!json.is_object()) {
    engine::log().error(source + ": a configuration must be a JSON object of fields (m_CDNUrl, ...), " +
                        engine::describe_json_kind(json) + " found");
    return nullptr;
  }
  auto config = std::make_unique<GameConfig>();
  engine::ReadContext ctx(source);
  // The result is ignored on purpose: a bad field keeps its default and the rest of the file still
  // counts. The last argument names the one key that the table does not hold but the code below
  // reads.
  JsonFields().read(json, *config, ctx, {"m_Settings"});
  // Errors here stay local: a wrong kind of m_Settings loses the settings only, and a value that
  // is not a string loses just its own entry.
  if (auto settings = json.find("m_Settings"); settings != json.end()) {
    if (!settings->is_object()) {
      engine::log().error(source + ": m_Settings must be an object of strings, " +
                          engine::describe_json_kind(*settings) + " found");
    } else {
      for (auto it = settings->begin(); it != settings->end(); ++it) {
        if (it.value().is_string())
          config->m_Settings[it.key()] = it.value().get<std::string>();
        else
          engine::log().error(source + ": m_Settings." + it.key() + " must be a string, " +
                              engine::describe_json_kind(it.value()) + " found");
      }
    }
  }
  // Must come last, so that overrides win over the values just read from the file.
  config->ApplyOverrides(source);
  return config;
}

std::optional<std::string> GameConfig::Setting(const std::string& key) const {
  const auto it = m_Settings.find(key);
  if (it == m_Settings.end()) return std::nullopt;
  return it->second;
}

// Replaces the whole list and leaves a configuration already held as it is, so it has to be called
// before the first load to affect that one.
void GameConfig::SetOverrides(Overrides overrides) { m_Overrides = std::move(overrides); }

std::optional<engine::Json> GameConfig::OverrideJson(const std::string& key, const std::string& value,
                                                     std::string& error) {
  if (!JsonFields().has(key)) {
    error = "GameConfig has no field " + key;
    return std::nullopt;
  }
  // The field's kind, as a configuration file of default values writes it.
  engine::Json defaults = engine::Json::object();
  engine::WriteContext wctx("GameConfig");
  JsonFields().write(GameConfig(), defaults, wctx);
  // The default value decides the form: m_CDNUrl is written as a string, so "8080" stays text,
  // while m_ScriptMemoryBudgetMB is written as a number, so "64" becomes 64.
  if (!defaults[key].is_number()) return engine::Json(value);
  int64_t number = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
  // The whole text must be consumed: "64MB" stops at the M and is refused. An empty text or "+64"
  // fails at once, since from_chars takes no plus sign.
  if (ec != std::errc() || end != value.data() + value.size()) {
    error = key + " is a whole number, not '" + value + "'";
    return std::nullopt;
  }
  return engine::Json(number);
}

std::string GameConfig::CheckOverride(const std::string& key, const std::string& value) {
  if (key.empty()) return "the key is empty";
  // Tested before the prefix rule, because m_Settings is not in the field table and would
  // otherwise be reported as an unknown field.
  if (key == "m_Settings") return "m_Settings is set one key at a time: --set KEY=VALUE";
  // Any other key is a setting, and a setting accepts any text.
  if (key.rfind("m_", 0) != 0) return {};
  std::string error;
  auto json = OverrideJson(key, value, error);
  if (!json) return error;
  // Read into a scratch configuration, so an enumeration name that is not one is caught here.
  GameConfig scratch;
  engine::ReadContext ctx("--set " + key);
  engine::Json object = engine::Json::object();
  object[key] = *json;
  if (!JsonFields().read(object, scratch, ctx)) return key + " cannot be '" + value + "' (see the line above)";
  return {};
}

void GameConfig::ApplyOverrides(const std::string& source) {
  // Applied in list order, so the later of two pairs with the same key wins. A pair that cannot be
  // converted is logged and skipped, and the others still apply.
  for (const auto& [key, value] : m_Overrides) {
    if (key.rfind("m_", 0) != 0) {
      m_Settings[key] = value;
      continue;
    }
    std::string error;
    auto json = OverrideJson(key, value, error);
    if (!json) {
      engine::log().error(source + ": --set " + key + ": " + error);
      continue;
    }
    engine::Json object = engine::Json::object();
    object[key] = *json;
    engine::ReadContext ctx(source + " (--set)");
    JsonFields().read(object, *this, ctx);
  }
}

GameConfig* GameConfig::Get() {
  // The pointer returned is owned by m_Config, so callers must not delete it.
  if (m_Config) return m_Config.get();
  engine::Runtime* rt = engine::Runtime::current();
  if (!rt) {
    engine::log().error("GameConfig: no engine instance to load the resource \"GameConfig\" from");
    return nullptr;
  }
  auto asset = engine::resources(*rt).Load(kResourceName);
  if (!asset) {
    engine::log().error("GameConfig: the built-in resource \"GameConfig\" is missing (" +
                        engine::resources(*rt).folder() + "/GameConfig.json)");
    return nullptr;
  }
  m_Config = from_asset(asset);
  return m_Config.get();
}

std::shared_ptr<engine::ResourceRequest> GameConfig::LoadAsync() {
  if (m_Config) return m_Request;
  // A finished request that left no configuration falls through to a new load, so a failed load
  // can be tried again.
  if (m_Request && !m_Request->isDone()) return m_Request;
  engine::Runtime* rt = engine::Runtime::current();
  if (!rt) {
    engine::log().error("GameConfig: no engine instance to load the resource \"GameConfig\" from");
    return m_Request;
  }
  // Stored before the callback is attached, because the callback compares its operation with
  // m_Request to tell whether it is still the current one.
  m_Request = engine::resources(*rt).LoadAsync(kResourceName);
  m_Request->on_completed([](engine::AsyncOperation& op) {
    // A reset (tests) or a newer load makes this one stale; a configuration held meanwhile stays,
    // as callers may keep pointers to it.
    if (m_Request.get() != &op || m_Config) return;
    m_Config = from_asset(static_cast<engine::ResourceRequest&>(op).asset());
  });
  return m_Request;
}

std::unique_ptr<GameConfig> GameConfig::Generate(ZORVLanguage language, std::string phpUrl, std::string cdnUrl,
                                                 std::string version, E_DevicePlatform devicePlatform,
                                                 std::string platformId, std::string areaId, std::string gameId,
                                                 std::string channelId, E_BuildType buildType,
                                                 E_AssetLoadMode assetLoadMode) {
  // Fields without a parameter, such as the budgets, the request timeout and the settings, keep
  // their defaults, and overrides are not applied.
  auto c = std::make_unique<GameConfig>();
  c->m_DefaultLanguage = language;
  c->m_PHPUrl = std::move(phpUrl);
  c->m_CDNUrl = std::move(cdnUrl);
  c->m_Version = std::move(version);
  c->m_DevicePlatform = devicePlatform;
  c->m_PlatformId = std::move(platformId);
  c->m_AreaId = std::move(areaId);
  c->m_GameId = std::move(gameId);
  c->m_ChannelId = std::move(channelId);
  c->m_BuildType = buildType;
  c->m_AssetLoadMode = assetLoadMode;
  return c;
}

void GameConfig::ResetForTests() {
  m_Config.reset();
  m_Request.reset();
  m_Overrides.clear();
}

E_AssetLoadMode GameConfig::AssetLoadMode() const {
  // Without an engine instance the stored mode is returned.
  if (engine::Runtime* rt = engine::Runtime::current(); rt && rt->application().developmentRun) {
    return E_AssetLoadMode::LocalResources;
  }
  return m_AssetLoadMode;
}

std::string GameConfig::PhpReqVersion() const {
  // With version "2.10.7" and channel "12" the last dot is at index 4, so the prefix is "2.10.",
  // the last part "7", and the result "2.10.19". A version without a dot is taken whole as the
  // number, and one ending in a dot leaves an empty last part, which throws.
  const size_t dot = m_Version.rfind('.');
  const std::string prefix = dot == std::string::npos ? "" : m_Version.substr(0, dot + 1);
  const std::string last = dot == std::string::npos ? m_Version : m_Version.substr(dot + 1);
  const int64_t version = parse_int32(last, "the version '" + m_Version + "' ends in");
  const int64_t channel = parse_int32(m_ChannelId, "the channel id is");
  // Summed wide: two large parts give their true sum, not a wrapped one.
  return prefix + std::to_string(version + channel);
}
