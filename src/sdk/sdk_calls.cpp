/*
 * Holds the Java side of the platform SDK as two constant tables and answers lookups into them. A
 * row of the first ties an operation to its class, method, argument names and callback id; that id
 * selects the row of the second that lists the answers the callback can receive. Lookups are
 * linear scans that hand out pointers, references or spans into the tables, which last as long as
 * the program, so callers own nothing. An operation with a new kind of callback needs a row in
 * both tables.
 */
#include "sdk/sdk_calls.h"

#include <cassert>

namespace kel::sdk {

namespace {

// Indexed by the numeric value of JavaClass, so the entries must follow the order of the enum:
// ElvaHelper is 2 and picks the third name.
constexpr const char* kClassNames[] = {
    "com.nemorix.universalsdk.CommonUtility",
    "com.nemorix.universalsdk.InteractiveHelper",
    "com.nemorix.aihelp.ELvaChatServiceHelper",
    "com.nemorix.appsflyer.AppsflyerHelper",
};
// Parallel to kClassNames; a class added to the enum needs an entry at the same position in both
// arrays.
constexpr const char* kClassHandles[] = {"CommonUtility", "InteractiveHelper", "ElvaHelper", "AppsFlyerHelper"};

using C = JavaClass;
using K = Callback;

// Argument slots a row leaves out are null pointers, which is what ends its list. Operation names
// must stay unique, since a lookup stops at the first match.
const SdkCall kCalls[] = {
    // Device facts.
    {"GetUniqueCode", C::CommonUtility, "getUniqueCode", {}, K::None, true},
    {"GetMac", C::CommonUtility, "getMac", {}, K::None, true},
    {"GetIp", C::CommonUtility, "getIP", {}, K::None, true},
    {"GetOS", C::CommonUtility, "getLevel", {}, K::None, true},
    {"GetDeviceModel", C::CommonUtility, "getModel", {}, K::None, true},
    {"GetSceenResolution", C::CommonUtility, "getScreenResolution", {}, K::None, true},
    {"GetLanguage", C::CommonUtility, "getLanguage", {}, K::None, true},
    {"GetCountry", C::CommonUtility, "getCountry", {}, K::None, true},
    // Services.
    {"AppsFlyerInit", C::InteractiveHelper, "initAppsFlyer", {"callback"}, K::AppsflyerInit, false},
    {"GoogleSignIn", C::InteractiveHelper, "googleLogin", {"callback"}, K::GoogleSignIn, false},
    {"FaceBookSignIn", C::InteractiveHelper, "facebookLogin", {"callback"}, K::FacebookSignIn, false},
    {"Pay", C::InteractiveHelper, "Pay", {"orderId", "productId", "callback"}, K::GoogleBillingPay, false},
    {"QuerySkuDetails", C::InteractiveHelper, "querySkuDetals", {"callback"}, K::QuerySkuDetails, false},
    {"Consume", C::InteractiveHelper, "consume", {}, K::None, false},
    {"Track", C::InteractiveHelper, "trackEvent", {"eventId"}, K::None, false},
    {"AddPermissionCallback",
     C::InteractiveHelper,
     "requestPermissions",
     {"permissions", "callback"},
     K::Permission,
     false},
    {"AddKeyBackPressListener", C::InteractiveHelper, "addKeyBackListener", {"callback"}, K::KeyBackPress, false},
    {"DisplayElva", C::ElvaHelper, "showElva", {"userName", "userId", "sid", "vipLv"}, K::None, false},
    {"TrackLogin", C::AppsFlyerHelper, "trackLogin", {}, K::None, false},
    {"TrackLevel02", C::AppsFlyerHelper, "trackLevel02", {}, K::None, false},
    {"TrackLevel10", C::AppsFlyerHelper, "trackLevel10", {}, K::None, false},
};

// Answers in the order each interface declares them; the tokens, signatures and signed purchase
// data are marked secret.
const CallbackInterface kInterfaces[] = {
    {K::AppsflyerInit,
     "IAppsflyerInitCallback",
     "com.nemorix.universalsdk.callback.IAppsflyerInitCallback",
     {{"onSuccess", "s"}, {"onError", "s"}},
     2,
     1},
    {K::GoogleSignIn,
     "IGoogleSignInCallback",
     "com.nemorix.google_services.callback.IGoogleLoginCallback",
     {{"onSuccess", "ss", 0b10}, {"onError", "s"}},
     2,
     1},
    {K::FacebookSignIn,
     "IFacebookSignInCallback",
     "com.nemorix.facebook.callback.IFacebookLoginCallback",
     {{"onLoginSuccess", "ss", 0b10}, {"onLoginCancel", ""}, {"onLoginError", "s"}},
     3,
     2},
    {K::GoogleBillingPay,
     "IGoogleBillingPayCallback",
     "com.nemorix.googlebilling.callback.IPayCallBack",
     {{"onSuccess", "ssss", 0b1100}, {"onRePay", "ssss", 0b1110}, {"onError", "ss"}},
     3,
     2},
    {K::QuerySkuDetails,
     "IQuerySkuDetailsCallback",
     "com.nemorix.googlebilling.callback.IQuerySkuDetailsCallback",
     {{"onSuccess", "s"}, {"onError", "s"}},
     2,
     1},
    {K::Permission,
     "IPermissionCallback",
     "com.nemorix.permissions.callback.IPermissionCallback",
     {{"onResult", "is"}},
     1,
     0},
    {K::KeyBackPress,
     "IKeyBackPressCallback",
     "com.nemorix.universalsdk.callback.IKeyBackPressCallback",
     {{"onKeyPress", ""}},
     1,
     -1},
};

}  // namespace

// Counts the names before the first null, the callback included: Pay gives 3. DisplayElva fills
// all four slots and has no null, so there the bound of 4 ends the loop.
int SdkCall::arg_count() const {
  int n = 0;
  while (n < 4 && args[n]) ++n;
  return n;
}

const char* java_class_name(JavaClass c) { return kClassNames[static_cast<int>(c)]; }
const char* java_class_handle(JavaClass c) { return kClassHandles[static_cast<int>(c)]; }

std::span<const SdkCall> sdk_calls() { return kCalls; }

const SdkCall* find_call(std::string_view operation) {
  for (const auto& c : kCalls)
    if (operation == c.operation) return &c;
  return nullptr;
}

// Both parts must match exactly, and the class is compared by its fully qualified name, not by its
// short handle.
const SdkCall* find_call(std::string_view className, std::string_view method) {
  for (const auto& c : kCalls)
    if (className == java_class_name(c.java_class) && method == c.method) return &c;
  return nullptr;
}

// Secret bits count from the lowest: 0b1100 on the billing onSuccess marks arguments 2 and 3,
// 0b1110 on onRePay marks 1 to 3.
std::span<const CallbackInterface> callback_interfaces() { return kInterfaces; }

// Precondition: `id` is not None, which has no row. The assert stops such a call; with asserts
// compiled out it gets the first row.
const CallbackInterface& callback_interface(Callback id) {
  for (const auto& i : kInterfaces)
    if (i.id == id) return i;
  assert(false && "no callback interface for Callback::None");
  return kInterfaces[0];
}

const CallbackInterface* find_interface(std::string_view javaInterface) {
  for (const auto& i : kInterfaces)
    if (javaInterface == i.java_interface) return &i;
  return nullptr;
}

// Bounded by answer_count because the unused slots of `answers` have a null name, which must not
// be compared with a string_view.
const AnswerMethod* find_answer(const CallbackInterface& iface, std::string_view method) {
  for (int k = 0; k < iface.answer_count; ++k)
    if (method == iface.answers[k].name) return &iface.answers[k];
  return nullptr;
}

}  // namespace kel::sdk
