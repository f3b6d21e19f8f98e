// The seven callback objects of the platform SDK bridge. Each implements one Java callback
// interface for the platform and holds the script's function given to the operation
// (`m_Callback`, or `onKeyPressCallback` for the back key). The platform may answer on any
// thread: every answer but the back key's is handed to the main thread through the task manager
// and handled there, in the order the answers arrived. An object without a function does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/platform.h"
#include "sdk/sdk_calls.h"

namespace kel::sdk {

// (bool success, payload): the payload is absent where the answer carries no text.
using ResultCallback = std::function<void(bool, const std::optional<std::string>&)>;
using PermissionCallback = std::function<void(int32_t, const std::string&)>;
using KeyBackCallback = std::function<void()>;

class SdkCallback : public engine::PlatformProxy, public std::enable_shared_from_this<SdkCallback> {
 public:
  explicit SdkCallback(Callback id);
  // Checks the answer against the interface and hands it to the main thread.
  void invoke(std::string_view method, const std::vector<engine::PlatformValue>& args) override;
  const CallbackInterface& callback_interface() const { return iface_; }

 protected:
  // Main thread: what the host does with one answer (already checked against the interface).
  virtual void answer(std::string_view method, const std::vector<engine::PlatformValue>& args) = 0;
  static std::string text(const std::vector<engine::PlatformValue>& args, size_t i);

 private:
  const CallbackInterface& iface_;
};

}  // namespace kel::sdk

class IAppsflyerInitCallback final : public kel::sdk::SdkCallback {
 public:
  explicit IAppsflyerInitCallback(kel::sdk::ResultCallback callback);
  kel::sdk::ResultCallback m_Callback;

 private:
  void answer(std::string_view method, const std::vector<engine::PlatformValue>& args) override;
};

class IGoogleSignInCallback final : public kel::sdk::SdkCallback {
 public:
  explicit IGoogleSignInCallback(kel::sdk::ResultCallback callback);
  kel::sdk::ResultCallback m_Callback;

 private:
  void answer(std::string_view method, const std::vector<engine::PlatformValue>& args) override;
};

class IFacebookSignInCallback final : public kel::sdk::SdkCallback {
 public:
  explicit IFacebookSignInCallback(kel::sdk::ResultCallback callback);
  kel::sdk::ResultCallback m_Callback;

 private:
  void answer(std::string_view method, const std::vector<engine::PlatformValue>& args) override;
};

class IGoogleBillingPayCallback final : public kel::sdk::SdkCallback {
 public:
  explicit IGoogleBillingPayCallback(kel::sdk::ResultCallback callback);
  kel::sdk::ResultCallback m_Callback;

 private:
  void answer(std::string_view method, const std::vector<engine::PlatformValue>& args) override;
};

class IQuerySkuDetailsCallback final : public kel::sdk::SdkCallback {
 public:
  explicit IQuerySkuDetailsCallback(kel::sdk::ResultCallback callback);
  kel::sdk::ResultCallback m_Callback;

 private:
  void answer(std::string_view method, const std::vector<engine::PlatformValue>& args) override;
};

class IPermissionCallback final : public kel::sdk::SdkCallback {
 public:
  explicit IPermissionCallback(kel::sdk::PermissionCallback callback);
  kel::sdk::PermissionCallback m_Callback;

 private:
  void answer(std::string_view method, const std::vector<engine::PlatformValue>& args) override;
};

// The back key's answer is not moved to the main thread: the function runs on the thread the
// platform calls from, so it must only note the press (the panel manager sets a flag).
class IKeyBackPressCallback final : public kel::sdk::SdkCallback {
 public:
  explicit IKeyBackPressCallback(kel::sdk::KeyBackCallback callback);
  void invoke(std::string_view method, const std::vector<engine::PlatformValue>& args) override;
  kel::sdk::KeyBackCallback onKeyPressCallback;

 private:
  void answer(std::string_view, const std::vector<engine::PlatformValue>&) override {}
};
