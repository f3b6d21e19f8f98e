// The platform SDK's Java side as the bridge calls it, in one place: the four Java classes, every
// operation with its class, method and arguments in order, and the seven callback interfaces with
// the answers each may give (their arguments, which of them are secrets never to be shown, and
// which answer reports a failure).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kel::sdk {

enum class JavaClass { CommonUtility, InteractiveHelper, ElvaHelper, AppsFlyerHelper };

enum class Callback {
  None,
  AppsflyerInit,
  GoogleSignIn,
  FacebookSignIn,
  GoogleBillingPay,
  QuerySkuDetails,
  Permission,
  KeyBackPress,
};

// The fully qualified Java class of a handle ("com.nemorix.universalsdk.CommonUtility").
const char* java_class_name(JavaClass c);
// The handle's short name ("CommonUtility").
const char* java_class_handle(JavaClass c);

// An answer method of a callback interface. `args` has one letter per argument: 's' text, 'i' a
// 32-bit integer. Bit k of `secrets` marks argument k as a token or signature.
struct AnswerMethod {
  const char* name;
  const char* args;
  uint8_t secrets = 0;
};

struct CallbackInterface {
  Callback id;
  const char* host_class;      // "IGoogleSignInCallback"
  const char* java_interface;  // "com.nemorix.google_services.callback.IGoogleLoginCallback"
  AnswerMethod answers[3];
  int answer_count;
  int error_answer;  // index of the failure answer in `answers`; -1 when there is none
};

// One operation of the bridge. `args` names the arguments passed, in order (nullptr ends the
// list); "callback" is the callback object, of the interface `callback`.
struct SdkCall {
  const char* operation;  // "Pay"
  JavaClass java_class;
  const char* method;  // "Pay"
  const char* args[4];
  Callback callback;
  bool returns_text;  // a device fact: no arguments, returns a string
  int arg_count() const;
};

// The permissions AddPermissionCallback asks for, its first argument.
inline constexpr const char* kStoragePermissions =
    "android.permission.WRITE_EXTERNAL_STORAGE|android.permission.READ_EXTERNAL_STORAGE";

std::span<const SdkCall> sdk_calls();
// nullptr for a name that is no operation.
const SdkCall* find_call(std::string_view operation);
// The operation calling `method` of the Java class named `className`; nullptr when none does.
const SdkCall* find_call(std::string_view className, std::string_view method);

std::span<const CallbackInterface> callback_interfaces();
const CallbackInterface& callback_interface(Callback id);
// nullptr for an interface name that is none of the seven.
const CallbackInterface* find_interface(std::string_view javaInterface);
// The answer `method` of `iface`; nullptr when it has none of that name.
const AnswerMethod* find_answer(const CallbackInterface& iface, std::string_view method);

}  // namespace kel::sdk
