// The platform SDK bridge for scripts: host.UniversalSDK.Instance with the device facts, the
// services (each taking the script's function for its answer, or nil), LogScreen and the field
// appsflyerId; host.E_PermissionResultCode (OK, DENIED, ALWAYS_DENIED).
#include <optional>
#include <string>

#include "engine/object/runtime.h"
#include "script/bridge/bridge.h"
#include "sdk/universal_sdk.h"

namespace kel::bindings {

namespace {

// A failing answer function is reported like any callback of the frame: the other answers still
// reach their scripts.
void report(const char* what, const std::exception& e) {
  engine::report_failure(std::string("UniversalSDK.") + what + ": the script's answer function failed: " + e.what());
}

sdk::ResultCallback result_callback(std::optional<bridge::LuaFunction> fn, const char* what) {
  if (!fn || fn->empty()) return {};
  return [fn = std::move(*fn), what](bool ok, const std::optional<std::string>& payload) {
    if (!fn.live()) return;
    try {
      fn.Call(ok, payload);
    } catch (const std::exception& e) {
      report(what, e);
    }
  };
}

sdk::PermissionCallback permission_callback(std::optional<bridge::LuaFunction> fn) {
  if (!fn || fn->empty()) return {};
  return [fn = std::move(*fn)](int32_t code, const std::string& message) {
    if (!fn.live()) return;
    try {
      fn.Call(code, message);
    } catch (const std::exception& e) {
      report("AddPermissionCallback", e);
    }
  };
}

sdk::KeyBackCallback key_back_callback(std::optional<bridge::LuaFunction> fn) {
  if (!fn || fn->empty()) return {};
  return [fn = std::move(*fn)] {
    if (!fn.live()) return;
    try {
      fn.Call();
    } catch (const std::exception& e) {
      report("AddKeyBackPressListener", e);
    }
  };
}

using Fn = std::optional<bridge::LuaFunction>;

}  // namespace

void BindSdk(bridge::Binder& b) {
  b.Class<UniversalSDK, engine::Behaviour>("UniversalSDK")
      .static_property("Instance", [] { return UniversalSDK::Instance(); })
      .method("Init", [](UniversalSDK& s) { s.Init(); })
      .method<&UniversalSDK::GetUniqueCode>("GetUniqueCode")
      .method<&UniversalSDK::GetMac>("GetMac")
      .method<&UniversalSDK::GetIp>("GetIp")
      .method<&UniversalSDK::GetOS>("GetOS")
      .method<&UniversalSDK::GetDeviceModel>("GetDeviceModel")
      .method<&UniversalSDK::GetSceenResolution>("GetSceenResolution")
      .method<&UniversalSDK::GetLanguage>("GetLanguage")
      .method<&UniversalSDK::GetCountry>("GetCountry")
      .method("AppsFlyerInit",
              [](UniversalSDK& s, Fn fn) { s.AppsFlyerInit(result_callback(std::move(fn), "AppsFlyerInit")); })
      .method("GoogleSignIn",
              [](UniversalSDK& s, Fn fn) { s.GoogleSignIn(result_callback(std::move(fn), "GoogleSignIn")); })
      .method("FaceBookSignIn",
              [](UniversalSDK& s, Fn fn) { s.FaceBookSignIn(result_callback(std::move(fn), "FaceBookSignIn")); })
      .method("Pay", [](UniversalSDK& s, std::string orderId, std::string productId,
                        Fn fn) { s.Pay(orderId, productId, result_callback(std::move(fn), "Pay")); })
      .method("QuerySkuDetails",
              [](UniversalSDK& s, Fn fn) { s.QuerySkuDetails(result_callback(std::move(fn), "QuerySkuDetails")); })
      .method<&UniversalSDK::Consume>("Consume")
      .method<&UniversalSDK::Track>("Track")
      .method("AddPermissionCallback",
              [](UniversalSDK& s, Fn fn) { s.AddPermissionCallback(permission_callback(std::move(fn))); })
      .method("AddKeyBackPressListener",
              [](UniversalSDK& s, Fn fn) { s.AddKeyBackPressListener(key_back_callback(std::move(fn))); })
      .method<&UniversalSDK::DisplayElva>("DisplayElva")
      .method<&UniversalSDK::TrackLogin>("TrackLogin")
      .method<&UniversalSDK::TrackLevel02>("TrackLevel02")
      .method<&UniversalSDK::TrackLevel10>("TrackLevel10")
      .method<&UniversalSDK::LogScreen>("LogScreen")
      .property(
          "appsflyerId", [](const UniversalSDK& s) { return s.appsflyerId; },
          [](UniversalSDK& s, std::string id) { s.appsflyerId = std::move(id); });
  b.Static("E_PermissionResultCode")
      .constant("OK", E_PermissionResultCode::OK)
      .constant("DENIED", E_PermissionResultCode::DENIED)
      .constant("ALWAYS_DENIED", E_PermissionResultCode::ALWAYS_DENIED);
}

}  // namespace kel::bindings
