/*
 * Forwards script calls to static Java methods through the engine's platform, using the operation
 * name as the key into the call table. Device facts go through Fact, which returns the platform's
 * text at once; the other operations go through Call, and those with a result wrap the script's
 * function in a callback object passed as the last argument. Messages travel the other way, from
 * OnMessage to HandleSDKMessage, which stores the id they carry.
 */
#include "sdk/universal_sdk.h"

#include <cassert>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/base/logger.h"
#include "engine/object/runtime.h"
#include "sdk/sdk_console.h"

namespace {

using kel::sdk::SdkCall;

// The names passed here are literals in this class, so a miss means that the table and the class
// disagree. The assert reports it before the null pointer is dereferenced.
const SdkCall& CallOf(std::string_view operation) {
  const SdkCall* call = kel::sdk::find_call(operation);
  assert(call && "an operation missing from the table");
  return *call;
}

// Builds the log line of a call, for example UniversalSDK.Pay -> InteractiveHelper.Pay("o1", "p1",
// callback). Texts are quoted, integers are not, and an empty callback pointer is shown as null.
std::string Describe(const SdkCall& call, const std::vector<engine::PlatformArg>& args) {
  std::string line = std::string("UniversalSDK.") + call.operation + " -> " +
                     kel::sdk::java_class_handle(call.java_class) + "." + call.method + "(";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) line += ", ";
    if (const auto* s = std::get_if<std::string>(&args[i])) {
      line += "\"" + *s + "\"";
    } else if (const auto* n = std::get_if<int32_t>(&args[i])) {
      line += std::to_string(*n);
    } else {
      line += std::get<std::shared_ptr<engine::PlatformProxy>>(args[i]) ? "callback" : "null";
    }
  }
  return line + ")";
}

}  // namespace

std::string UniversalSDK::Fact(std::string_view operation) {
  const SdkCall& call = CallOf(operation);
  std::string value = engine::platform(runtime()).CallStatic(kel::sdk::java_class_name(call.java_class), call.method);
  engine::log().info(Describe(call, {}) + " = \"" + value + "\"");
  return value;
}

// `args` must follow the order of the table row; the assert compares the count, callback included,
// but not the order or the types.
void UniversalSDK::Call(std::string_view operation, std::vector<engine::PlatformArg> args) {
  const SdkCall& call = CallOf(operation);
  assert(static_cast<int>(args.size()) == call.arg_count());
  // Logged before the call for two reasons: `args` is moved away below, and an answer given during
  // the call then appears after its request in the log.
  engine::log().info(Describe(call, args));
  engine::platform(runtime()).CallStatic(kel::sdk::java_class_name(call.java_class), call.method, std::move(args));
}

void UniversalSDK::AppsFlyerInit(kel::sdk::ResultCallback callback) {
  Call("AppsFlyerInit", {std::make_shared<IAppsflyerInitCallback>(std::move(callback))});
}
void UniversalSDK::GoogleSignIn(kel::sdk::ResultCallback callback) {
  Call("GoogleSignIn", {std::make_shared<IGoogleSignInCallback>(std::move(callback))});
}
void UniversalSDK::FaceBookSignIn(kel::sdk::ResultCallback callback) {
  Call("FaceBookSignIn", {std::make_shared<IFacebookSignInCallback>(std::move(callback))});
}
void UniversalSDK::Pay(const std::string& orderId, const std::string& productId, kel::sdk::ResultCallback callback) {
  Call("Pay", {orderId, productId, std::make_shared<IGoogleBillingPayCallback>(std::move(callback))});
}
void UniversalSDK::QuerySkuDetails(kel::sdk::ResultCallback callback) {
  Call("QuerySkuDetails", {std::make_shared<IQuerySkuDetailsCallback>(std::move(callback))});
}
void UniversalSDK::Consume() { Call("Consume", {}); }
void UniversalSDK::Track(const std::string& eventId) { Call("Track", {eventId}); }
void UniversalSDK::AddPermissionCallback(kel::sdk::PermissionCallback callback) {
  Call("AddPermissionCallback",
       {std::string(kel::sdk::kStoragePermissions), std::make_shared<IPermissionCallback>(std::move(callback))});
}
void UniversalSDK::AddKeyBackPressListener(kel::sdk::KeyBackCallback callback) {
  Call("AddKeyBackPressListener", {std::make_shared<IKeyBackPressCallback>(std::move(callback))});
}
void UniversalSDK::DisplayElva(const std::string& userName, const std::string& userId, const std::string& sid,
                               int32_t vipLv) {
  Call("DisplayElva", {userName, userId, sid, vipLv});
}
void UniversalSDK::TrackLogin() { Call("TrackLogin", {}); }
void UniversalSDK::TrackLevel02() { Call("TrackLevel02", {}); }
void UniversalSDK::TrackLevel10() { Call("TrackLevel10", {}); }

void UniversalSDK::LogScreen(const std::string& message) { kel::sdk::SdkConsole::instance().add_line(message); }

// Parsing runs with exceptions off, so malformed text gives a discarded value and the message is
// dropped. Each check protects the next: `code` is read once it is known to exist and to be an
// integer. A message without `id` leaves the earlier appsflyerId in place.
void UniversalSDK::HandleSDKMessage(const std::string& json) {
  const auto j = nlohmann::json::parse(json, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return;
  const auto code = j.find("code");
  if (code == j.end() || !code->is_number_integer() || code->get<int64_t>() != kAppsFlyerIdMessage) return;
  const auto id = j.find("id");
  if (id == j.end()) return;
  // An id that is not a string is kept as its JSON text, so the number 42 becomes "42".
  appsflyerId = id->is_string() ? id->get<std::string>() : id->dump();
}

// The result tells whether the method name is known here, not whether the text was usable: a
// malformed message still returns true.
bool UniversalSDK::OnMessage(std::string_view method, const std::string& text) {
  if (method != "HandleSDKMessage") return false;
  HandleSDKMessage(text);
  return true;
}
