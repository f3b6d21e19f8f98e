// Listeners of the motion controller: a callable with an identity, so that the same handler bound
// to the same receiver is the same listener even when the caller makes a new handle for it (a
// script function handed in twice, a member function bound again). Copies share the callable, so
// a listener can be held while it runs even if it removes itself.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

namespace kel::ascii {

template <class Signature>
class Listener;

template <class... Args>
class Listener<void(Args...)> {
 public:
  // What makes two listeners the same: the receiver and the handler.
  struct Identity {
    enum class Kind : uint8_t { None, Method, Function, Given, Unique };
    Kind kind = Kind::None;
    const void* receiver = nullptr;
    std::array<uintptr_t, 2> handler{};
    bool operator==(const Identity&) const = default;
  };

  Listener() = default;

  // `method` of `receiver`.
  template <class C>
  static Listener Bind(C* receiver, void (C::*method)(Args...)) {
    Identity id;
    id.kind = Identity::Kind::Method;
    id.receiver = receiver;
    static_assert(sizeof(method) <= sizeof(id.handler));
    std::memcpy(id.handler.data(), &method, sizeof(method));
    return Listener(id, [receiver, method](Args... args) { (receiver->*method)(std::forward<Args>(args)...); });
  }
  // A plain function: the function is its identity.
  static Listener Function(void (*function)(Args...)) {
    Identity id;
    id.kind = Identity::Kind::Function;
    id.handler[0] = reinterpret_cast<uintptr_t>(function);
    return Listener(id, function);
  }
  // Any callable, with an identity the caller vouches for (the script bridge gives a script
  // function's own identity, so the same function is the same listener).
  static Listener WithIdentity(const void* receiver, uintptr_t handler, std::function<void(Args...)> callable) {
    Identity id;
    id.kind = Identity::Kind::Given;
    id.receiver = receiver;
    id.handler[0] = handler;
    return Listener(id, std::move(callable));
  }
  // Any callable, as a listener of its own: only copies of the result are the same listener.
  static Listener Unique(std::function<void(Args...)> callable) {
    static std::atomic<uintptr_t> next{1};
    Identity id;
    id.kind = Identity::Kind::Unique;
    id.handler[0] = next.fetch_add(1, std::memory_order_relaxed);
    return Listener(id, std::move(callable));
  }

  void operator()(Args... args) const {
    if (callable_ && *callable_) (*callable_)(std::forward<Args>(args)...);
  }
  explicit operator bool() const { return callable_ && *callable_; }
  const Identity& identity() const { return id_; }
  bool operator==(const Listener& other) const { return id_ == other.id_; }

 private:
  Listener(Identity id, std::function<void(Args...)> callable)
      : id_(id), callable_(std::make_shared<const std::function<void(Args...)>>(std::move(callable))) {}

  Identity id_;
  std::shared_ptr<const std::function<void(Args...)>> callable_;
};

}  // namespace kel::ascii
