// Engine events as scripts reach them: `button.onClick:AddListener(f)`. An event lives inside
// its component, so a script holds it through a handle that checks the component is alive before
// each use. A Lua function is one listener however often it is added, and RemoveListener(f)
// removes it.
#pragma once

#include <stdexcept>
#include <string>

#include "engine/base/event.h"
#include "engine/object/object.h"
#include "script/bridge/bridge.h"

namespace kel::bindings {

template <class... Args>
struct EventHandle {
  engine::Ref<engine::Object> owner;
  engine::Event<Args...>* event = nullptr;

  EventHandle() = default;
  EventHandle(engine::Object& o, engine::Event<Args...>& e) : owner(&o), event(&e) {}
  bool operator==(const EventHandle& other) const { return owner == other.owner && event == other.event; }

  engine::Event<Args...>& get() const {
    if (!owner || !event) throw std::runtime_error("attempt to use an event of a destroyed object");
    return *event;
  }
};

}  // namespace kel::bindings

// Handles of events without arguments cross by value wherever they are bound (buttons, toggles,
// long-press triggers); the handles of other event kinds are marked where they are bound.
KEL_SCRIPT_VALUE_TYPE(kel::bindings::EventHandle<>);

// A property holding an event handle is listed in the reference as an event of these listeners.
template <class... Args>
struct kel::bridge::ScriptEventTraits<kel::bindings::EventHandle<Args...>> : std::true_type {
  using Listener = TypeList<Args...>;
};

namespace kel::bindings {

// The callable a Lua function becomes as a listener; kept so it can be found again.
template <class... Args>
struct ScriptListener {
  bridge::LuaFunction fn;
  void operator()(Args... args) const { fn.Call(args...); }
};

template <class... Args>
bool is_listener(const typename engine::Event<Args...>::Listener& l, const bridge::LuaFunction& fn) {
  const auto* s = l.template target<ScriptListener<Args...>>();
  return s && s->fn.SameAs(fn);
}

// Binds EventHandle<Args...> as `name` with AddListener, RemoveListener, RemoveAllListeners,
// Invoke and the listener count.
template <class... Args>
void bind_event_handle(bridge::Binder& b, const std::string& name) {
  using H = EventHandle<Args...>;
  b.Class<H>(name,
             "An engine event (a button's onClick, a toggle's onValueChanged): Lua functions listen to it; the same "
             "function is one listener.")
      .method("AddListener", {"Adds a Lua function as a listener; adding it again changes nothing.", "listener"},
              [](const H& h, bridge::LuaFunction fn) {
                if (fn.empty()) throw std::invalid_argument("AddListener needs a function");
                auto& e = h.get();
                if (e.HasListenerIf([&](const auto& l) { return is_listener<Args...>(l, fn); })) return;
                e.AddListener(ScriptListener<Args...>{std::move(fn)});
              })
      .method("RemoveListener", {"Removes a listener; whether it was there.", "listener"},
              [](const H& h, bridge::LuaFunction fn) {
                return h.get().RemoveListenersIf([&](const auto& l) { return is_listener<Args...>(l, fn); }) > 0;
              })
      .method("RemoveAllListeners", "Removes every listener.", [](const H& h) { h.get().RemoveAllListeners(); })
      .method("Invoke", "Calls every listener with these arguments, as the event does.",
              [](const H& h, Args... args) { h.get().Invoke(args...); })
      .property("listenerCount", "The number of listeners.",
                [](const H& h) { return static_cast<int64_t>(h.get().listenerCount()); });
}

}  // namespace kel::bindings
