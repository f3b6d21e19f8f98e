// The bridge to the platform SDK: device facts, sign-in, billing, tracking, customer service,
// permissions and the back key. Each operation calls one static method of one Java class
// through the engine's platform (kel::sdk's table says which, with which arguments); operations
// with a result pass a callback object that brings the answer to the script's function on the
// main thread. One instance, on the object "UniversalSDK", kept across scene loads. Every call
// is written to the log.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/platform.h"
#include "sdk/sdk_callbacks.h"
#include "sdk/sdk_calls.h"
#include "util/singleton.h"

// The codes of a permission answer.
class E_PermissionResultCode {
 public:
  static constexpr int32_t OK = 0;
  static constexpr int32_t DENIED = 1;
  static constexpr int32_t ALWAYS_DENIED = 2;
};

class UniversalSDK : public K4Engine::MonoSingleton<UniversalSDK> {
 public:
  static constexpr const char* kTypeName = "UniversalSDK";
  // The code of a platform message that carries the AppsFlyer id.
  static constexpr int32_t kAppsFlyerIdMessage = 1000;

  // Does nothing (the platform needs no set-up from the host).
  void Init() override {}

  std::string GetUniqueCode() { return Fact("GetUniqueCode"); }
  std::string GetMac() { return Fact("GetMac"); }
  std::string GetIp() { return Fact("GetIp"); }
  std::string GetOS() { return Fact("GetOS"); }
  std::string GetDeviceModel() { return Fact("GetDeviceModel"); }
  std::string GetSceenResolution() { return Fact("GetSceenResolution"); }
  std::string GetLanguage() { return Fact("GetLanguage"); }
  std::string GetCountry() { return Fact("GetCountry"); }

  void AppsFlyerInit(kel::sdk::ResultCallback callback);
  void GoogleSignIn(kel::sdk::ResultCallback callback);
  void FaceBookSignIn(kel::sdk::ResultCallback callback);
  void Pay(const std::string& orderId, const std::string& productId, kel::sdk::ResultCallback callback);
  void QuerySkuDetails(kel::sdk::ResultCallback callback);
  void Consume();
  void Track(const std::string& eventId);
  void AddPermissionCallback(kel::sdk::PermissionCallback callback);
  void AddKeyBackPressListener(kel::sdk::KeyBackCallback callback);
  void DisplayElva(const std::string& userName, const std::string& userId, const std::string& sid, int32_t vipLv);
  void TrackLogin();
  void TrackLevel02();
  void TrackLevel10();

  // Adds a line to the on-screen log: on this host the development console (kel run --dev, F12).
  void LogScreen(const std::string& message);
  // Called by the platform through the engine's message facility: a JSON object whose "code" is
  // kAppsFlyerIdMessage sets appsflyerId to its "id". Other codes, and texts without a numeric
  // "code", are ignored.
  void HandleSDKMessage(const std::string& json);
  bool OnMessage(std::string_view method, const std::string& text) override;

  // The AppsFlyer id the platform reported.
  std::string appsflyerId;

 private:
  std::string Fact(std::string_view operation);
  // Calls the operation's Java method with `args` (in the table's order) and logs the call.
  void Call(std::string_view operation, std::vector<engine::PlatformArg> args);
};
