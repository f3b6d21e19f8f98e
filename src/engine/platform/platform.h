// The platform's services as the engine reaches them: a static call of a named class and method
// with arguments, answered through callback proxies that the platform may call on any thread
// (on a phone, Java classes and Java interface proxies). One platform per engine instance,
// chosen at start; until one is set, a null platform that returns empty texts and never answers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class Runtime;

// An argument of an answer: text or a 32-bit integer.
using PlatformValue = std::variant<std::string, int32_t>;

// A host object the platform answers through; it implements the interface it names.
class PlatformProxy {
 public:
  explicit PlatformProxy(std::string interfaceName) : interface_name_(std::move(interfaceName)) {}
  virtual ~PlatformProxy() = default;
  PlatformProxy(const PlatformProxy&) = delete;
  PlatformProxy& operator=(const PlatformProxy&) = delete;

  const std::string& interface_name() const { return interface_name_; }
  // One answer: the interface's `method` with its arguments. Called on any thread.
  virtual void invoke(std::string_view method, const std::vector<PlatformValue>& args) = 0;

 private:
  std::string interface_name_;
};

// An argument of a call: text, a 32-bit integer or a proxy to answer through.
using PlatformArg = std::variant<std::string, int32_t, std::shared_ptr<PlatformProxy>>;

class Platform {
 public:
  virtual ~Platform() = default;
  // A static method returning text (device facts); "" when the platform has no such method.
  virtual std::string CallStatic(const std::string& className, const std::string& method) = 0;
  // A static method without a result. Answers come through the proxies among `args`, during the
  // call or later, on any thread; a call the platform never answers simply never calls back.
  virtual void CallStatic(const std::string& className, const std::string& method, std::vector<PlatformArg> args) = 0;
  // Once a frame, at the start of the frame on the main thread (answers that fall due now).
  virtual void Update(Runtime& /*runtime*/) {}
};

// The platform of `runtime`: the one set last, else the null platform.
Platform& platform(Runtime& runtime);
// Replaces the platform of `runtime` (nullptr: the null platform again). The old one is
// destroyed first, so answers it still owes are finished or dropped before the new one starts.
void set_platform(Runtime& runtime, std::unique_ptr<Platform> platform);

}  // namespace engine
