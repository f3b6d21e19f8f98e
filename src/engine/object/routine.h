// Routines: resumable work stepped once per frame. `Enumerator` is the interface every routine
// has (a step and what it waits for now); `Routine` is the C++20 coroutine that implements it:
//
//   engine::Routine fade() { co_yield engine::WaitSeconds{0.5}; co_yield engine::NextFrame{}; }
//
// A routine may yield nothing (next frame), a wait, an AsyncOperation, another routine (nested:
// the outer one resumes when the inner one has ended) or the handle of a running coroutine.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <variant>

#include "engine/object/async_operation.h"

namespace engine {

class Enumerator;
struct RoutineState;

using NextFrame = std::monostate;
struct WaitSeconds {  // scaled game time
  double seconds = 0;
};
struct WaitRealtime {  // real time, unaffected by the time scale
  double seconds = 0;
};
struct WaitUntil {  // tested once per frame after Update
  std::function<bool()> predicate;
};

// A started routine, as StartCoroutine returns it. Empty when the routine already ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineState> state) : state_(std::move(state)) {}
  bool running() const;
  explicit operator bool() const { return running(); }
  const std::shared_ptr<RoutineState>& state() const { return state_; }
  bool operator==(const RoutineHandle& o) const { return state_ == o.state_; }

 private:
  std::shared_ptr<RoutineState> state_;
};

using YieldValue = std::variant<std::monostate, WaitSeconds, WaitRealtime, WaitUntil, std::shared_ptr<AsyncOperation>,
                                std::shared_ptr<Enumerator>, RoutineHandle>;

class Enumerator {
 public:
  virtual ~Enumerator() = default;
  // Advances one step; false when the routine has ended. May throw: the scheduler logs the
  // failure and drops the routine.
  virtual bool MoveNext() = 0;
  // What the last step yielded.
  virtual const YieldValue& Current() const = 0;
};

class Routine final : public Enumerator {
 public:
  struct promise_type {
    YieldValue current;
    std::exception_ptr failure;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { failure = std::current_exception(); }

    template <class T>
    std::suspend_always yield_value(T&& value) {
      current = to_yield(std::forward<T>(value));
      return {};
    }

   private:
    static YieldValue to_yield(Routine&& nested) { return std::make_shared<Routine>(std::move(nested)); }
    template <class T>
    static YieldValue to_yield(T&& value) {
      return YieldValue(std::forward<T>(value));
    }
  };

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() override { destroy(); }

  bool MoveNext() override;
  const YieldValue& Current() const override;
  bool done() const { return !handle_ || handle_.done(); }

 private:
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  void destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  std::coroutine_handle<promise_type> handle_;
};

}  // namespace engine
