/*
 * Answers the platform calls of a desktop host. Text queries return at once, from the sandbox's
 * device values or else from the system. Calls that carry a callback are answered from the
 * sandbox's list or with a failure. Undelayed answers go out during the call; delayed ones wait in
 * pending_ until Update reaches their frame. Answers marked for another thread each run on a new
 * thread, which Update joins once it has finished, and their proxies come back through a locked
 * list to be released.
 */
#include "sdk/desktop_platform.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/logger.h"
#include "engine/object/runtime.h"
#include "engine/platform/device_facts.h"
#include "sdk/sdk_calls.h"

namespace kel::sdk {

namespace {

using engine::PlatformArg;
using engine::PlatformProxy;
using engine::PlatformValue;
using ProxyPtr = std::shared_ptr<PlatformProxy>;

// Bit i of the mask hides argument i: with mask 2, the arguments "u1" and "abc" print as "u1",
// <hidden>.
std::string show(const std::vector<PlatformValue>& args, uint8_t secrets) {
  std::string s;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) s += ", ";
    if (secrets & (1u << i)) {
      s += "<hidden>";
    } else if (const auto* t = std::get_if<std::string>(&args[i])) {
      s += "\"" + *t + "\"";
    } else {
      s += std::to_string(std::get<int32_t>(args[i]));
    }
  }
  return s;
}

// "{orderId}" in a text becomes the call's argument of that name.
std::vector<PlatformValue> fill(const std::vector<PlatformValue>& args, const SdkCall& call,
                                const std::vector<PlatformArg>& given) {
  // Filled in on a copy, because the sandbox's answers are shared and const.
  std::vector<PlatformValue> out = args;
  for (auto& v : out) {
    auto* text = std::get_if<std::string>(&v);
    if (!text) continue;
    for (int k = 0; k < call.arg_count(); ++k) {
      // Argument k of the call supplies the placeholder named call.args[k]. With "A7" given for
      // orderId, "order {orderId}" becomes "order A7". An argument that is not text leaves its
      // placeholder as written.
      const auto* value = std::get_if<std::string>(&given[static_cast<size_t>(k)]);
      if (!value) continue;
      const std::string key = std::string("{") + call.args[k] + "}";
      // Continues past the inserted value, so a value containing its own placeholder does not
      // loop.
      for (size_t at = text->find(key); at != std::string::npos; at = text->find(key, at + value->size()))
        text->replace(at, key.size(), *value);
    }
  }
  return out;
}

class DesktopPlatform final : public engine::Platform {
 public:
  DesktopPlatform(engine::Runtime& runtime, std::shared_ptr<const SdkSandbox> sandbox)
      : runtime_(runtime), sandbox_(std::move(sandbox)) {}

  // Destroying a joinable std::thread would terminate the program, and the answering threads still
  // use members of this object, so each is waited for. Delayed answers still in pending_ are
  // dropped.
  ~DesktopPlatform() override {
    for (auto& a : threads_) a.thread.join();
  }

  std::string CallStatic(const std::string& className, const std::string& method) override {
    const SdkCall* call = find_call(className, method);
    // An unknown method gives an empty text without the warning that the other overload logs.
    if (!call || !call->returns_text) return {};
    if (sandbox_) {
      // A sandbox value comes before the system's, so a sandbox can imitate another device.
      if (const std::string* fixed = sandbox_->device(call->operation)) return *fixed;
    }
    const std::string_view op = call->operation;
    if (op == "GetUniqueCode") return engine::device_unique_code(runtime_.application().persistentDataPath);
    if (op == "GetMac") return engine::device_network().mac;
    if (op == "GetIp") return engine::device_network().ip;
    if (op == "GetOS") return engine::device_os();
    if (op == "GetDeviceModel") return engine::device_model();
    if (op == "GetLanguage") return engine::device_locale().language;
    if (op == "GetCountry") return engine::device_locale().country;
    if (op == "GetSceenResolution") {
      if (!runtime_.frontend()) return "unknown";
      const engine::ScreenSize size = runtime_.frontend()->screen_size();
      // A frontend of 120 columns and 40 rows gives "120x40".
      return std::to_string(size.columns) + "x" + std::to_string(size.rows);
    }
    return {};
  }

  void CallStatic(const std::string& className, const std::string& method, std::vector<PlatformArg> args) override {
    const SdkCall* call = find_call(className, method);
    if (!call) {
      engine::log().warning("desktop platform: no method " + className + "." + method);
      return;
    }
    ProxyPtr proxy;
    // The callback is found by its type, not its position; if there were several, the last would
    // be used.
    for (auto& a : args)
      if (auto* p = std::get_if<ProxyPtr>(&a)) proxy = *p;
    // Listeners are kept for the platform's lifetime, and one added twice is called twice for a
    // press.
    if (call->callback == Callback::KeyBackPress) {
      if (proxy) back_listeners_.push_back(proxy);
      return;
    }
    if (call->callback == Callback::None || !proxy) return;  // tracking, consume, customer service: nothing to answer
    const CallbackInterface& iface = callback_interface(call->callback);
    const std::vector<SandboxAnswer>* answers = sandbox_ ? sandbox_->answers(call->operation) : nullptr;
    // A null list leads to the failure answer, while an empty list would answer nothing at all.
    if (!answers) {
      answer_failure(*call, iface, args, proxy);
      return;
    }
    for (const SandboxAnswer& a : *answers) {
      // The due frame is absolute: a call at frame 100 with a delay of 3 is delivered by the
      // Update that counts frame 103.
      Pending p{frames_ + a.delayFrames, a.otherThread, proxy, a.method, fill(a.args, *call, args)};
      const AnswerMethod* m = find_answer(iface, a.method);
      engine::log().info("sdk sandbox " + sandbox_->name() + ": " + call->operation + " answers " + a.method + "(" +
                         show(p.args, m ? m->secrets : 0xff) + ")" +
                         (a.delayFrames ? " in " + std::to_string(a.delayFrames) + " frames" : "") +
                         (a.otherThread ? " from another thread" : ""));
      if (a.delayFrames == 0) {
        deliver(std::move(p));
      } else {
        pending_.push_back(std::move(p));
      }
    }
  }

  void Update(engine::Runtime& runtime) override {
    ++frames_;
    if (sandbox_) {
      // The counter has already been raised, so the first Update is frame 1. Matching the exact
      // frame sends each message once.
      for (const SandboxMessage& m : sandbox_->messages())
        if (m.frame == frames_) runtime.SendMessage(m.object, m.method, m.text);
    }
    // Due answers are moved out before any is delivered, because a callback may call the platform
    // again and append to pending_. Answers due together keep their queue order.
    std::vector<Pending> due;
    for (size_t i = 0; i < pending_.size();) {
      if (pending_[i].due <= frames_) {
        due.push_back(std::move(pending_[i]));
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
    for (auto& p : due) deliver(std::move(p));
    // A thread sets its flag after handing back its proxy, so the proxies of threads joined here
    // are already in released_ when it is cleared below.
    join_finished();
    {
      // Proxies answered from other threads are let go here, on the main thread.
      std::lock_guard<std::mutex> guard(released_lock_);
      released_.clear();
    }
    if (runtime.input().GetKeyDown(engine::KeyCode::Escape)) {
      for (const auto& l : back_listeners_) l->invoke("onKeyPress", {});
    }
  }

 private:
  struct Pending {
    int64_t due;
    bool other_thread;
    ProxyPtr proxy;
    std::string method;
    std::vector<PlatformValue> args;
  };

  void answer_failure(const SdkCall& call, const CallbackInterface& iface, const std::vector<PlatformArg>& given,
                      const ProxyPtr& proxy) {
    // The interface names which of its answers reports an error, and that answer's shape string
    // selects the arguments. A shape other than these three sends none.
    const AnswerMethod& m = iface.answers[iface.error_answer];
    std::vector<PlatformValue> args;
    const std::string shape = m.args;
    if (shape == "s") args = {std::string(kNotAvailable)};
    if (shape == "ss") {  // the payment's failure names the product first
      const auto* product = given.size() > 1 ? std::get_if<std::string>(&given[1]) : nullptr;
      args = {product ? *product : std::string(), std::string(kNotAvailable)};
    }
    if (shape == "is") args = {int32_t{1}, std::string(kNotAvailable)};  // DENIED
    engine::log().info(std::string("desktop platform: ") + call.operation + " is " + kNotAvailable);
    proxy->invoke(m.name, args);
  }

  void deliver(Pending p) {
    if (!p.other_thread) {
      p.proxy->invoke(p.method, p.args);
      return;
    }
    // Shared by the thread and its entry in threads_, so the flag lives as long as either needs
    // it.
    auto done = std::make_shared<std::atomic<bool>>(false);
    threads_.push_back({std::thread([this, done, p = std::move(p)]() mutable {
                          p.proxy->invoke(p.method, p.args);
                          {
                            // Moving the proxy away leaves this thread no reference, so it cannot
                            // be the one that destroys the callback object.
                            std::lock_guard<std::mutex> guard(released_lock_);
                            released_.push_back(std::move(p.proxy));
                          }
                          // Pairs with the acquire load in join_finished.
                          done->store(true, std::memory_order_release);
                        }),
                        done});
  }

  // Joins the answering threads that have finished.
  void join_finished() {
    std::erase_if(threads_, [](Answering& a) {
      // Threads still answering are skipped, so a slow callback does not hold up the frame.
      if (!a.done->load(std::memory_order_acquire)) return false;
      a.thread.join();
      return true;
    });
  }

  // Held by reference, so the runtime must outlive the platform.
  engine::Runtime& runtime_;
  std::shared_ptr<const SdkSandbox> sandbox_;
  int64_t frames_ = 0;
  std::vector<Pending> pending_;
  std::vector<ProxyPtr> back_listeners_;
  struct Answering {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::vector<Answering> threads_;
  // Guards released_, the only data member the answering threads change.
  std::mutex released_lock_;
  std::vector<ProxyPtr> released_;
};

}  // namespace

std::unique_ptr<engine::Platform> make_desktop_platform(engine::Runtime& runtime,
                                                        std::shared_ptr<const SdkSandbox> sandbox) {
  return std::make_unique<DesktopPlatform>(runtime, std::move(sandbox));
}

}  // namespace kel::sdk
