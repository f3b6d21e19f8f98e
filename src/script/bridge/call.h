// Calling across the bridge in both directions: bound C++ callables invoked from Lua (argument
// reading, result pushing, all under `guarded`), host objects pushed into Lua, and script
// functions called from the host (LuaFunction, std::function callbacks made from Lua functions).
#pragma once

#include <array>
#include <functional>
#include <lua.hpp>
#include <memory>
#include <new>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "script/bridge/box.h"
#include "script/bridge/callable_traits.h"
#include "script/bridge/guarded.h"
#include "script/bridge/lua_ref.h"
#include "script/bridge/protected_call.h"
#include "script/bridge/stack.h"
#include "script/bridge/stack_guard.h"

namespace kel::bridge {

// ---- functors kept inside Lua -----------------------------------------------------------------

// A C++ callable stored in a userdata; its __gc runs `destroy`.
struct FunctorBox {
  void (*destroy)(FunctorBox*) = nullptr;
};
template <class F>
struct FunctorOf final : FunctorBox {
  explicit FunctorOf(F fn) : f(std::move(fn)) {
    destroy = [](FunctorBox* b) { static_cast<FunctorOf*>(b)->~FunctorOf(); };
  }
  F f;
};

// Pushes a new userdata holding `f` (with the functor metatable).
void set_functor_metatable(lua_State* L);
// The userdata gets its finalizer before the callable moves in: if setting it fails (out of
// memory), nothing has been made that would need finalizing.
template <class F>
FunctorOf<F>* new_functor(lua_State* L, F f) {
  void* mem = lua_newuserdatauv(L, sizeof(FunctorOf<F>), 0);
  new (mem) FunctorBox();
  set_functor_metatable(L);
  return new (mem) FunctorOf<F>(std::move(f));
}

// ---- invoking C++ from Lua --------------------------------------------------------------------

template <class... A>
constexpr std::array<int, sizeof...(A) + 1> arg_offsets() {
  std::array<int, sizeof...(A) + 1> out{};
  constexpr int widths[] = {ArgOf<A>::width..., 0};
  int at = 0;
  for (size_t i = 0; i < sizeof...(A); ++i) {
    out[i] = at;
    at += widths[i] < 0 ? 0 : widths[i];
  }
  out[sizeof...(A)] = at;
  return out;
}

// The object at `idx` as the class being bound (self of a method or property).
template <class T>
T* read_self(lua_State* L, int idx) {
  return read_object<T>(L, idx, false);
}

// The bound object as the first parameter of a method or property accessor wants it.
template <class A0, class Self>
decltype(auto) self_as(Self* self) {
  if constexpr (std::is_pointer_v<std::remove_cvref_t<A0>>) {
    return static_cast<std::remove_cvref_t<A0>>(self);
  } else {
    return static_cast<A0>(*self);
  }
}

template <class Self, class F, class A0, class... A, size_t... I>
int invoke_with_self(lua_State* L, F& f, int first, TypeList<A0, A...>, std::index_sequence<I...>) {
  [[maybe_unused]] static constexpr auto offsets = arg_offsets<A...>();
  Self* self = read_self<Self>(L, first);
  std::tuple<typename ArgOf<A>::Stored...> stored{ArgOf<A>::get(L, first + 1 + offsets[I])...};
  using R = decltype(std::invoke(f, self_as<A0>(self), ArgOf<A>::pass(std::get<I>(stored))...));
  if constexpr (std::is_void_v<R>) {
    std::invoke(f, self_as<A0>(self), ArgOf<A>::pass(std::get<I>(stored))...);
    return 0;
  } else {
    return push_value<R>(L, std::invoke(f, self_as<A0>(self), ArgOf<A>::pass(std::get<I>(stored))...));
  }
}

template <class F, class... A, size_t... I>
int invoke_plain(lua_State* L, F& f, [[maybe_unused]] int first, TypeList<A...>, std::index_sequence<I...>) {
  [[maybe_unused]] static constexpr auto offsets = arg_offsets<A...>();
  std::tuple<typename ArgOf<A>::Stored...> stored{ArgOf<A>::get(L, first + offsets[I])...};
  using R = decltype(std::invoke(f, ArgOf<A>::pass(std::get<I>(stored))...));
  if constexpr (std::is_void_v<R>) {
    std::invoke(f, ArgOf<A>::pass(std::get<I>(stored))...);
    return 0;
  } else {
    return push_value<R>(L, std::invoke(f, ArgOf<A>::pass(std::get<I>(stored))...));
  }
}

// Calls `f` with the Lua arguments from `first` on. With Self non-void, the first parameter is
// the bound object (read as a Self, converted to what `f` takes).
template <class Self, class F>
int invoke_lua(lua_State* L, F& f, int first) {
  using Args = typename Signature<F>::Args;
  if constexpr (std::is_void_v<Self>) {
    return invoke_plain(L, f, first, Args{}, std::make_index_sequence<Args::size>{});
  } else {
    static_assert(Args::size >= 1, "a method takes the object first");
    return invoke_with_self<Self>(L, f, first, Args{}, std::make_index_sequence<Args::size - 1>{});
  }
}

// Thunks: a bound function is a C closure whose first upvalue is its name (for errors) and, for
// stateful callables, whose second upvalue holds the callable.
template <class Self, auto Fn, int First = 1>
int static_thunk(lua_State* L) {
  return guarded(L, nullptr, [L] {
    auto f = Fn;
    return invoke_lua<Self>(L, f, First);
  });
}
template <class Self, class F, int First = 1>
int functor_thunk(lua_State* L) {
  auto* box = static_cast<FunctorOf<F>*>(lua_touserdata(L, lua_upvalueindex(2)));
  return guarded(L, nullptr, [L, box] { return invoke_lua<Self>(L, box->f, First); });
}

template <class Self, class F, int First = 1>
int functor_thunk_empty(lua_State* L) {
  return guarded(L, nullptr, [L] {
    F f{};
    return invoke_lua<Self>(L, f, First);
  });
}

template <class Self, int First = 1, class F>
void push_bound(lua_State* L, const char* name, F f) {
  lua_pushstring(L, name);
  if constexpr (std::is_empty_v<F> && std::is_trivially_destructible_v<F>) {
    lua_pushcclosure(L, &functor_thunk_empty<Self, F, First>, 1);
  } else {
    new_functor(L, std::move(f));
    lua_pushcclosure(L, &functor_thunk<Self, F, First>, 2);
  }
}

template <class F>
void push_function(lua_State* L, const char* name, F f) {
  push_bound<void>(L, name, std::move(f));
}

// ---- pushing host objects ---------------------------------------------------------------------

bool is_bound(lua_State* L, const TypeInfo& info);

template <class T>
void push_pointer(lua_State* L, T* p) {
  using U = std::remove_cv_t<T>;
  if (!p) {
    lua_pushnil(L);
    return;
  }
  if constexpr (is_engine_object_v<U>) {
    const engine::Object* o = p;
    const auto& life = o->lifeline();
    if (!life->object) {  // a destroyed object is never handed out as if alive
      lua_pushnil(L);
      return;
    }
    const void* key = dynamic_cast<const void*>(o);
    const TypeInfo* info = &type_of<U>();
    void* ptr = const_cast<U*>(p);
    if (const TypeInfo* dyn = find_dynamic_type(typeid(*o)); dyn && dyn != info && is_bound(L, *dyn)) {
      info = dyn;
      ptr = const_cast<void*>(key);
    }
    if (Box* b = cached_box(L, key)) {
      if (b->holder == Holder::Ref && b->life == life && b->type == info) return;
      lua_pop(L, 1);
    }
    Box* b = new_box(L, *info, typeid(U).name());
    b->holder = Holder::Ref;
    b->ptr = ptr;
    b->life = life;
    cache_box(L, key, -1);
  } else if constexpr (is_process_lifetime_v<U>) {
    const void* key = p;
    if (Box* b = cached_box(L, key)) {
      if (b->holder == Holder::Process && b->type == &type_of<U>()) return;
      lua_pop(L, 1);
    }
    Box* b = new_box(L, type_of<U>(), typeid(U).name());
    b->holder = Holder::Process;
    b->ptr = const_cast<U*>(p);
    cache_box(L, key, -1);
  } else {
    static_assert(dependent_false_v<T>,
                  "raw pointers cross only for engine objects and process-lifetime types; use std::shared_ptr");
  }
}

template <class T>
void push_shared(lua_State* L, std::shared_ptr<T> p) {
  using U = std::remove_cv_t<T>;
  if (!p) {
    lua_pushnil(L);
    return;
  }
  const TypeInfo* info = &type_of<U>();
  void* ptr = const_cast<U*>(p.get());
  const void* key = ptr;
  if constexpr (std::is_polymorphic_v<U>) {
    key = dynamic_cast<const void*>(p.get());
    if (const TypeInfo* dyn = find_dynamic_type(typeid(*p)); dyn && dyn != info && is_bound(L, *dyn)) {
      info = dyn;
      ptr = const_cast<void*>(key);
    }
  }
  if (Box* b = cached_box(L, key)) {
    if (b->holder == Holder::Shared && b->type == info) return;
    lua_pop(L, 1);
  }
  Box* b = new_box(L, *info, typeid(U).name());
  b->holder = Holder::Shared;
  b->ptr = ptr;
  b->keep = std::const_pointer_cast<void>(std::static_pointer_cast<const void>(std::move(p)));
  cache_box(L, key, -1);
}

// Pushes a shared object as exactly T, without looking for a more derived bound type; for types
// only declared where the push is made.
template <class T>
void push_shared_exact(lua_State* L, std::shared_ptr<T> p) {
  if (!p) {
    lua_pushnil(L);
    return;
  }
  const TypeInfo& info = type_of<std::remove_cv_t<T>>();
  const void* key = p.get();
  if (Box* b = cached_box(L, key)) {
    if (b->holder == Holder::Shared && b->type == &info) return;
    lua_pop(L, 1);
  }
  Box* b = new_box(L, info, "a host type");
  b->holder = Holder::Shared;
  b->ptr = const_cast<void*>(key);
  b->keep = std::shared_ptr<void>(std::move(p), const_cast<void*>(key));
  cache_box(L, key, -1);
}

// Pushes a shared object that no script has seen and none will be handed again (a message just
// received): a new box, kept out of the object cache, so nothing is looked up or recorded for it.
template <class T>
void push_shared_new(lua_State* L, std::shared_ptr<T> p) {
  if (!p) {
    lua_pushnil(L);
    return;
  }
  Box* b = new_box(L, type_of<std::remove_cv_t<T>>(), "a host type");
  b->holder = Holder::Shared;
  b->ptr = const_cast<void*>(static_cast<const void*>(p.get()));
  b->keep = std::shared_ptr<void>(std::move(p), b->ptr);
}

template <class T>
void push_copy(lua_State* L, const T& v) {
  using U = std::remove_cv_t<T>;
  Box* b = new_box(L, type_of<U>(), typeid(U).name(), sizeof(U), alignof(U));
  auto base = reinterpret_cast<uintptr_t>(b) + sizeof(Box);
  base = (base + alignof(U) - 1) & ~(uintptr_t(alignof(U)) - 1);
  b->holder = Holder::Value;
  b->ptr = new (reinterpret_cast<void*>(base)) U(v);
}

// ---- calling Lua from the host ----------------------------------------------------------------

// Reads the Lua value at `idx` as an R (for results of script calls).
template <class R>
R read_result(lua_State* L, int idx) {
  if constexpr (std::is_void_v<R>) {
    return;
  } else {
    using Arg = ArgOf<R>;
    auto held = Arg::get(L, idx);
    return Arg::pass_value(std::move(held));
  }
}

// Pushes the callee (whatever `push_callee` pushes, then `self_count` receivers), the arguments,
// calls, and converts the result; all inside a protected call.
template <class R, class PushCallee, class... A>
R call_script(StateLife& life, PushCallee&& push_callee, const A&... args) {
  if constexpr (std::is_void_v<R>) {
    Protected(life, [&](lua_State* L) {
      StackGuard guard(L, "call_script");
      const int receivers = push_callee(L);
      (push_value(L, args), ...);
      lua_call(L, receivers + static_cast<int>(sizeof...(A)), 0);
    });
  } else {
    std::optional<R> out;
    Protected(life, [&](lua_State* L) {
      StackGuard guard(L, "call_script");
      const int receivers = push_callee(L);
      (push_value(L, args), ...);
      lua_call(L, receivers + static_cast<int>(sizeof...(A)), 1);
      out.emplace(read_result<R>(L, -1));
      lua_pop(L, 1);
    });
    return std::move(*out);
  }
}

[[noreturn]] void throw_dead_reference(const LuaRef& ref);

template <class R, class... A>
std::function<R(A...)> make_callback(LuaFunction fn, TypeList<A...>) {
  return [fn = std::move(fn)](A... args) -> R { return fn.template Call<R>(args...); };
}

template <class R, class... A>
R LuaFunction::Call(const A&... args) const {
  if (!live()) throw_dead_reference(*this);
  return call_script<R>(
      *life(),
      [this](lua_State* L) {
        push(L);
        return 0;
      },
      args...);
}

template <class T>
T LuaTable::Get(std::string_view key) const {
  if (!live()) throw_dead_reference(*this);
  std::optional<T> out;
  Protected(*life(), [&](lua_State* L) {
    push(L);
    lua_pushlstring(L, key.data(), key.size());
    lua_gettable(L, -2);
    out.emplace(read_result<T>(L, -1));
    lua_pop(L, 2);
  });
  return std::move(*out);
}

template <class T>
void LuaTable::Set(std::string_view key, const T& value) const {
  if (!live()) throw_dead_reference(*this);
  Protected(*life(), [&](lua_State* L) {
    push(L);
    lua_pushlstring(L, key.data(), key.size());
    push_value(L, value);
    lua_settable(L, -3);
    lua_pop(L, 1);
  });
}

template <class D>
D read_callback(lua_State* L, int idx) {
  using R = typename IsFunction<D>::Result;
  if (lua_isnoneornil(L, idx)) return D();
  if (lua_type(L, idx) != LUA_TFUNCTION) raise_type_error(L, idx, "function");
  LuaFunction fn(LuaRef::FromStack(L, idx));
  return make_callback<R>(std::move(fn), typename IsFunction<D>::Args{});
}

}  // namespace kel::bridge
