// The sandbox of the desktop platform: what each platform service answers, read from a JSON file
// (kel run --sdk FILE.json; the format is in docs/sdk.md). Per operation one answer or a list of
// answers, each an answer method of the operation's callback interface with its arguments, a
// delay in frames and whether it comes on another thread; and messages the platform sends to a
// named object at a given frame; device facts it fixes instead of the operating system's. A file that is not JSON,
// names an unknown operation or has a member of the wrong type is refused with a message naming the file and the
// member.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/platform.h"

namespace kel::sdk {

struct SandboxAnswer {
  std::string method;                       // "onSuccess"
  std::vector<engine::PlatformValue> args;  // texts may hold "{orderId}" etc.: the call's argument
  int64_t delayFrames = 0;                  // 0: during the call; n: at the start of the n-th frame after it
  bool otherThread = false;                 // answered from a thread of the platform's own
};

struct SandboxMessage {
  int64_t frame = 0;  // sent at the start of this frame (counted from 1, the first frame)
  std::string object = "UniversalSDK";
  std::string method = "HandleSDKMessage";
  std::string text;
};

class SdkSandbox {
 public:
  // nullptr with `error` set ("FILE: member 'Pay[0].args[2]': ...") when the file is refused.
  static std::shared_ptr<const SdkSandbox> Load(const std::string& path, std::string& error);
  static std::shared_ptr<const SdkSandbox> Parse(const std::string& text, const std::string& name, std::string& error);

  const std::string& name() const { return name_; }
  // The answers of `operation` in order; nullptr when the file does not list the operation.
  const std::vector<SandboxAnswer>* answers(const std::string& operation) const;
  const std::vector<SandboxMessage>& messages() const { return messages_; }
  // The device fact the file fixes for `operation` ("GetLanguage"); nullptr when it leaves it to
  // the operating system.
  const std::string* device(const std::string& operation) const;

 private:
  std::string name_;
  std::map<std::string, std::vector<SandboxAnswer>> answers_;
  std::vector<SandboxMessage> messages_;
  std::map<std::string, std::string> device_;
};

}  // namespace kel::sdk
