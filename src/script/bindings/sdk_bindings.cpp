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
  // The name passed in is the SDK method the answer belongs to. A failure in the answer to Pay is
  // reported as "UniversalSDK.Pay: the script's answer function failed: " followed by the
  // exception's text.
  engine::report_failure(std::string("UniversalSDK.") + what + ": the script's answer function failed: " + e.what());
}

// Wraps a script function for the services that answer with a success flag and an optional
// payload. With nil it returns an empty std::function, not a wrapper that does nothing, so the
// receiver can test whether an answer is wanted. The name is kept as a bare pointer until the
// answer arrives, so callers must pass a string literal or other text that lives as long.
sdk::ResultCallback result_callback(std::optional<bridge::LuaFunction> fn, const char* what) {
  if (!fn || fn->empty()) return {};
  return [fn = std::move(*fn), what](bool ok, const std::optional<std::string>& payload) {
    // An answer may come long after the request, when the interpreter that owned the function has
    // been closed. The test has to stand before the call, since there is then nothing left to run
    // the function in.
    if (!fn.live()) return;
    try {
      // The payload is handed over as an optional, so an absent one stays distinct from an empty
      // string.
      fn.Call(ok, payload);
    } catch (const std::exception& e) {
      // Catches every std::exception, not just script errors, so none of them travels up into the
      // SDK code that delivers the answer.
      report(what, e);
    }
  };
}

// Same scheme as result_callback, but for an answer made of a code and a message. The code crosses
// as a plain integer, which scripts compare with the constants of E_PermissionResultCode. The
// method name is fixed in the report because AddPermissionCallback is the one place that uses this
// wrapper.
sdk::PermissionCallback permission_callback(std::optional<bridge::LuaFunction> fn) {
  if (!fn || fn->empty()) return {};
  return [fn = std::move(*fn)](int32_t code, const std::string& message) {
    // This function is set once and may be called for several answers, so its interpreter is
    // tested each time and not just when it is set.
    if (!fn.live()) return;
    try {
      fn.Call(code, message);
    } catch (const std::exception& e) {
      report("AddPermissionCallback", e);
    }
  };
}

// The listener gets no arguments and its return value is not used, so it cannot tell the platform
// through its result whether it handled the key.
sdk::KeyBackCallback key_back_callback(std::optional<bridge::LuaFunction> fn) {
  if (!fn || fn->empty()) return {};
  return [fn = std::move(*fn)] {
    // A listener can stay registered after its interpreter closes; a later key press then ends
    // here without an error.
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

// Methods with plain arguments are bound straight to the SDK's member functions. Those that take a
// script function go through a lambda that first converts it with one of the wrappers above. A new
// service of that kind should pass its own method name to result_callback, because that text is
// all that tells one failed answer from another in the log.
void BindSdk(bridge::Binder& b) {
  b.Class<UniversalSDK, engine::Behaviour>(
       "UniversalSDK",
       "The platform's services (sign-in, billing, tracking, customer service, permissions, the back key) and device "
       "facts; answers reach the scripts on the main thread.")
      .static_property("Instance", "The platform bridge, or nil before it is made.",
                       [] { return UniversalSDK::Instance(); })
      .method("Init", "Connects to the platform's services.", [](UniversalSDK& s) { s.Init(); })
      .method<&UniversalSDK::GetUniqueCode>("GetUniqueCode", "The device's unique code.")
      .method<&UniversalSDK::GetMac>("GetMac", "The device's network hardware address.")
      .method<&UniversalSDK::GetIp>("GetIp", "The device's IP address.")
      .method<&UniversalSDK::GetOS>("GetOS", "The operating system's name and version.")
      .method<&UniversalSDK::GetDeviceModel>("GetDeviceModel", "The device's model.")
      .method<&UniversalSDK::GetSceenResolution>("GetSceenResolution", "The screen's resolution (\"WIDTHxHEIGHT\").")
      .method<&UniversalSDK::GetLanguage>("GetLanguage", "The device's language.")
      .method<&UniversalSDK::GetCountry>("GetCountry", "The device's country.")
      .method("AppsFlyerInit", {"Starts the tracking service; answer(ok, id) gets its result.", "answer"},
              [](UniversalSDK& s, Fn fn) { s.AppsFlyerInit(result_callback(std::move(fn), "AppsFlyerInit")); })
      .method("GoogleSignIn", {"Signs in with Google; answer(ok, payload) gets the result.", "answer"},
              [](UniversalSDK& s, Fn fn) { s.GoogleSignIn(result_callback(std::move(fn), "GoogleSignIn")); })
      .method("FaceBookSignIn", {"Signs in with Facebook; answer(ok, payload) gets the result.", "answer"},
              [](UniversalSDK& s, Fn fn) { s.FaceBookSignIn(result_callback(std::move(fn), "FaceBookSignIn")); })
      .method("Pay",
              {"Buys a product for an order; answer(ok, payload) gets the result.", "orderId, productId, answer"},
              [](UniversalSDK& s, std::string orderId, std::string productId, Fn fn) {
                // Only the answer may be left out: the order and product ids are plain strings,
                // while Fn is optional.
                s.Pay(orderId, productId, result_callback(std::move(fn), "Pay"));
              })
      .method("QuerySkuDetails",
              {"Asks the billing service for the products; answer(ok, payload) gets them.", "answer"},
              [](UniversalSDK& s, Fn fn) { s.QuerySkuDetails(result_callback(std::move(fn), "QuerySkuDetails")); })
      .method<&UniversalSDK::Consume>("Consume", "Marks the purchases delivered, so they can be bought again.")
      .method<&UniversalSDK::Track>("Track", {"Sends a tracking event.", "eventId"})
      .method("AddPermissionCallback",
              {"Sets the function that gets permission answers: answer(code, message), code an E_PermissionResultCode.",
               "answer"},
              [](UniversalSDK& s, Fn fn) { s.AddPermissionCallback(permission_callback(std::move(fn))); })
      .method("AddKeyBackPressListener", {"Sets the function called for the platform's back key.", "listener"},
              [](UniversalSDK& s, Fn fn) { s.AddKeyBackPressListener(key_back_callback(std::move(fn))); })
      .method<&UniversalSDK::DisplayElva>(
          "DisplayElva", {"Opens the customer-service screen for a player.", "userName, userId, serverId, vipLevel"})
      .method<&UniversalSDK::TrackLogin>("TrackLogin", "Tracks a login.")
      .method<&UniversalSDK::TrackLevel02>("TrackLevel02", "Tracks reaching level 2.")
      .method<&UniversalSDK::TrackLevel10>("TrackLevel10", "Tracks reaching level 10.")
      .method<&UniversalSDK::LogScreen>(
          "LogScreen", {"Writes a line to the platform's console (F12 under --dev shows it).", "message"})
      .property(
          "appsflyerId", "The tracking service's id for this install, once known.",
          [](const UniversalSDK& s) { return s.appsflyerId; },
          [](UniversalSDK& s, std::string id) { s.appsflyerId = std::move(id); });
  // The permission wrapper sends its code unchanged, so these constants must keep the values the
  // SDK uses for its answers.
  b.Static("E_PermissionResultCode", "The answers to a permission request.")
      .constant("OK", "The permission was given.", E_PermissionResultCode::OK)
      .constant("DENIED", "The permission was refused this time.", E_PermissionResultCode::DENIED)
      .constant("ALWAYS_DENIED", "The permission was refused for good.", E_PermissionResultCode::ALWAYS_DENIED);
}

}  // namespace kel::bindings
