/*
 * Receives the platform's answers and turns them into calls of the stored script functions. invoke
 * runs on the thread the platform calls from: it checks the method against the interface,
 * registers secret arguments with the console and queues a task. The main thread later runs that
 * task, which calls the subclass's answer; there the arguments become a success flag and a
 * payload, plain or JSON. The back key skips the queue, and a purchase completed outside a payment
 * goes to a script table instead of the stored function.
 */
#include "sdk/sdk_callbacks.h"

#include <nlohmann/json.hpp>

#include "engine/base/logger.h"
#include "engine/object/runtime.h"
#include "script/bridge/bridge.h"
#include "script/contract/ilua_php.h"
#include "script/lua_manager.h"
#include "sdk/sdk_console.h"
#include "tasks/qn_common_action_mono_task.h"
#include "tasks/qn_mono_task_mgr.h"

namespace kel::sdk {

namespace {

// Members in the order given, as JSON object text.
std::string json_object(std::initializer_list<std::pair<const char*, std::string>> members) {
  // ordered_json keeps insertion order, where the default json type would sort the keys.
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& [name, value] : members) j[name] = value;
  return j.dump();
}

}  // namespace

// The sdk:: prefix is needed because the member function callback_interface hides the free one
// here. iface_ is a reference, so the interface description must outlive the callback.
SdkCallback::SdkCallback(Callback id)
    : engine::PlatformProxy(sdk::callback_interface(id).java_interface), iface_(sdk::callback_interface(id)) {}

// A missing argument reads as empty text and a number as its decimal digits, so the handlers can
// ask for an index without checking the count.
std::string SdkCallback::text(const std::vector<engine::PlatformValue>& args, size_t i) {
  if (i >= args.size()) return {};
  if (const auto* s = std::get_if<std::string>(&args[i])) return *s;
  return std::to_string(std::get<int32_t>(args[i]));
}

void SdkCallback::invoke(std::string_view method, const std::vector<engine::PlatformValue>& args) {
  // An undeclared method stops here, so the lookup below cannot return null.
  if (!find_answer(iface_, method)) {
    engine::log().warning(std::string(iface_.host_class) + ": the platform answered with '" + std::string(method) +
                          "', which " + iface_.java_interface + " does not declare; ignored");
    return;
  }
  // Tokens and signatures never show on the console.
  const AnswerMethod* a = find_answer(iface_, method);
  // Bit i marks argument i. Secrets are registered before the task is queued, so the console knows
  // them before answer can log anything.
  for (size_t i = 0; i < args.size(); ++i)
    if (a->secrets & (1u << i)) SdkConsole::instance().add_secret(text(args, i));
  // The object travels with its answer, so it lives until the main thread has handled it.
  auto self = shared_from_this();
  // The method name and arguments are captured by copy, because the caller's may be gone when the
  // task runs.
  QNPackage::QNMonoTaskMgr::instance().addMonoTask(QNPackage::QNCommonActionMonoTask::createCommonActionTask(
      [self, m = std::string(method), args] { self->answer(m, args); }));
}

}  // namespace kel::sdk

using kel::sdk::Callback;
using kel::sdk::json_object;

IAppsflyerInitCallback::IAppsflyerInitCallback(kel::sdk::ResultCallback callback)
    : SdkCallback(Callback::AppsflyerInit), m_Callback(std::move(callback)) {}

void IAppsflyerInitCallback::answer(std::string_view method, const std::vector<engine::PlatformValue>& args) {
  if (!m_Callback) return;
  // An answer other than onSuccess counts as a failure; argument 0 is passed on in both cases.
  m_Callback(method == "onSuccess", text(args, 0));
}

IGoogleSignInCallback::IGoogleSignInCallback(kel::sdk::ResultCallback callback)
    : SdkCallback(Callback::GoogleSignIn), m_Callback(std::move(callback)) {}

void IGoogleSignInCallback::answer(std::string_view method, const std::vector<engine::PlatformValue>& args) {
  if (!m_Callback) return;
  if (method == "onSuccess") {
    engine::log().info("Google Sign In Success, id: " + text(args, 0));  // never the token
    // The script gets one text holding both values, such as {"id":"42","idToken":"abc"}.
    m_Callback(true, json_object({{"id", text(args, 0)}, {"idToken", text(args, 1)}}));
  } else {
    engine::log().info("Google Sign In Failed: " + text(args, 0));
    m_Callback(false, text(args, 0));
  }
}

IFacebookSignInCallback::IFacebookSignInCallback(kel::sdk::ResultCallback callback)
    : SdkCallback(Callback::FacebookSignIn), m_Callback(std::move(callback)) {}

void IFacebookSignInCallback::answer(std::string_view method, const std::vector<engine::PlatformValue>& args) {
  if (!m_Callback) return;
  if (method == "onLoginSuccess") {
    engine::log().info("Facebook Sign In Success, id: " + text(args, 0));
    m_Callback(true, json_object({{"id", text(args, 0)}, {"idToken", text(args, 1)}}));
  } else if (method == "onLoginCancel") {
    engine::log().info("Cancel");
    // A cancelled login has no payload at all, which lets the script tell it from a failure, whose
    // payload is a text.
    m_Callback(false, std::nullopt);
  } else {
    engine::log().info("Facebook Sign In Failed: " + text(args, 0));
    m_Callback(false, text(args, 0));
  }
}

IGoogleBillingPayCallback::IGoogleBillingPayCallback(kel::sdk::ResultCallback callback)
    : SdkCallback(Callback::GoogleBillingPay), m_Callback(std::move(callback)) {}

// Unlike the other handlers, this one does not return early without a function, because onRePay
// never uses m_Callback.
void IGoogleBillingPayCallback::answer(std::string_view method, const std::vector<engine::PlatformValue>& args) {
  const std::string productId = text(args, 0);
  if (method == "onRePay") {
    // A purchase completed outside a Pay call: the scripts' table "php" books it.
    engine::log().error("Pay: a purchase completed outside Pay, product " + productId);
    kel::bridge::LuaTable global = K4Engine::LuaManager::Global();
    // With no global table, or no table named "php" in it, the purchase is only logged.
    if (global.empty()) return;
    auto php = global.Get<kel::bridge::LuaRef>("php");
    if (php.type() != LUA_TTABLE) return;
    auto table = kel::bridge::ScriptInterface<ILua_PHP>::From(kel::bridge::LuaTable(std::move(php)));
    // A script error is reported here and does not escape into the task that runs this answer.
    try {
      table->DoRecharge(productId, text(args, 1), text(args, 2), text(args, 3));
    } catch (const std::exception& e) {
      engine::report_failure(std::string("php.DoRecharge failed: ") + e.what());
    }
    return;
  }
  if (method == "onSuccess") {
    engine::log().error("Pay Success, product " + productId + ", order " + text(args, 1));
    if (m_Callback)
      m_Callback(true, json_object({{"id", productId},
                                    {"orderId", text(args, 1)},
                                    {"signature", text(args, 2)},
                                    {"signData", text(args, 3)}}));
  } else {
    engine::log().error(productId + " 支付失败: " + text(args, 1));
    // The failure's text is argument 1, since argument 0 names the product; DesktopPlatform builds
    // its failure for the "ss" shape in that order.
    if (m_Callback) m_Callback(false, text(args, 1));
  }
}

IQuerySkuDetailsCallback::IQuerySkuDetailsCallback(kel::sdk::ResultCallback callback)
    : SdkCallback(Callback::QuerySkuDetails), m_Callback(std::move(callback)) {}

void IQuerySkuDetailsCallback::answer(std::string_view method, const std::vector<engine::PlatformValue>& args) {
  if (!m_Callback) return;
  if (method == "onSuccess") {
    engine::log().info("请求商品信息返回: " + text(args, 0));
    // The product details are handed on as received, without parsing.
    m_Callback(true, text(args, 0));
  } else {
    m_Callback(false, text(args, 0));
  }
}

IPermissionCallback::IPermissionCallback(kel::sdk::PermissionCallback callback)
    : SdkCallback(Callback::Permission), m_Callback(std::move(callback)) {}

// The method name is ignored: the code alone tells the outcome. It stays 0 if the first argument
// is missing or not a number. The desktop failure arrives as code 1 with its message as the text.
void IPermissionCallback::answer(std::string_view, const std::vector<engine::PlatformValue>& args) {
  if (!m_Callback) return;
  int32_t code = 0;
  if (!args.empty()) {
    if (const auto* i = std::get_if<int32_t>(&args[0])) code = *i;
  }
  m_Callback(code, text(args, 1));
}

IKeyBackPressCallback::IKeyBackPressCallback(kel::sdk::KeyBackCallback callback)
    : SdkCallback(Callback::KeyBackPress), onKeyPressCallback(std::move(callback)) {}

// Overriding invoke bypasses the interface check and the task queue, so the name is tested here
// and other methods are ignored without a warning.
void IKeyBackPressCallback::invoke(std::string_view method, const std::vector<engine::PlatformValue>&) {
  if (method == "onKeyPress" && onKeyPressCallback) onKeyPressCallback();
}
