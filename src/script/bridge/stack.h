// Conversions between C++ values and the Lua stack, as every binding uses them:
//   numbers, booleans, strings, enumerations (plain integers), host objects (boxes), script
//   values (LuaRef, LuaTable, LuaFunction), callbacks (std::function <-> Lua function), script
//   tables standing for host interfaces, arrays (host arrays, or a Lua table as an argument),
//   optional values (nil) and tuples (several results: how `out`/`ref` results come back).
// Reading failures raise Lua errors with the argument's number; they never crash.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <lua.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/object/object.h"
#include "engine/object/routine.h"
#include "script/bridge/box.h"
#include "script/bridge/callable_traits.h"
#include "script/bridge/lua_ref.h"
#include "script/bridge/value_types.h"

namespace kel::bridge {

template <class>
inline constexpr bool dependent_false_v = false;

// The remaining arguments of a variadic function, from `first` to the top.
struct VarArgs {
  lua_State* L;
  int first;
  int count() const { return lua_gettop(L) >= first ? lua_gettop(L) - first + 1 : 0; }
};

// A result a callable pushed itself (it takes lua_State* and pushes `count` values).
struct Pushed {
  int count = 0;
};

// Script tables standing for host interfaces: each interface marks itself and says how a table
// becomes one (`static std::shared_ptr<I> From(const LuaTable&)`).
template <class I>
inline constexpr bool is_script_interface_v = false;
template <class I>
struct ScriptInterface;

// Arrays and lists crossing as host objects, indexed from 0 like the host's own.
template <class T>
struct HostArray {
  std::vector<T> items;
};
template <class T>
struct HostList {
  std::vector<T> items;
};

// A script routine (a Lua function, coroutine or a table with MoveNext/Current) or a host
// routine, as an engine routine. Defined with the routine adapter.
std::shared_ptr<engine::Enumerator> make_script_routine(lua_State* L, int idx);

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Element = T;
};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {
  using Inner = T;
};
template <class T>
struct IsTuple : std::false_type {};
template <class... T>
struct IsTuple<std::tuple<T...>> : std::true_type {};
template <class T>
struct IsFunction : std::false_type {};
template <class R, class... A>
struct IsFunction<std::function<R(A...)>> : std::true_type {
  using Result = R;
  using Args = TypeList<A...>;
};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {
  using Inner = T;
};
template <class T>
struct IsEngineRef : std::false_type {};
template <class T>
struct IsEngineRef<engine::Ref<T>> : std::true_type {
  using Inner = T;
};

template <class D>
inline constexpr bool is_lua_ref_v = std::is_base_of_v<LuaRef, D>;
template <class D>
inline constexpr bool is_string_v = std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view> ||
                                    std::is_same_v<D, const char*> || std::is_same_v<D, char*>;
// A class crossing as a box that is not copied: engine objects, shared and process-wide objects.
template <class D>
inline constexpr bool is_host_class_v =
    std::is_class_v<D> && !is_value_type_v<D> && !is_string_v<D> && !is_lua_ref_v<D> && !IsVector<D>::value &&
    !IsOptional<D>::value && !IsTuple<D>::value && !IsFunction<D>::value && !IsShared<D>::value &&
    !IsEngineRef<D>::value && !std::is_same_v<D, VarArgs> && !std::is_same_v<D, Pushed>;

// ---- errors -----------------------------------------------------------------------------------

[[noreturn]] void raise_type_error(lua_State* L, int idx, const char* expected);
[[noreturn]] void raise_integer_error(lua_State* L, int idx, const char* type_name);
// The script name of T when bound, else a readable fallback.
template <class T>
const char* script_name_of() {
  const auto& n = type_of<std::remove_cv_t<T>>().name;
  return n.empty() ? "host object" : n.c_str();
}

// ---- reading ----------------------------------------------------------------------------------

template <class I>
I read_integer(lua_State* L, int idx) {
  int isnum = 0;
  lua_Integer v = lua_tointegerx(L, idx, &isnum);
  if (!isnum) raise_integer_error(L, idx, nullptr);
  if constexpr (std::is_unsigned_v<I>) {
    if (v < 0 || static_cast<uint64_t>(v) > std::numeric_limits<I>::max())
      raise_integer_error(L, idx, sizeof(I) == 4 ? "32-bit unsigned" : "unsigned");
  } else if constexpr (sizeof(I) < sizeof(lua_Integer)) {
    if (v < std::numeric_limits<I>::min() || v > std::numeric_limits<I>::max())
      raise_integer_error(L, idx, sizeof(I) == 4 ? "32-bit" : sizeof(I) == 2 ? "16-bit" : "8-bit");
  }
  return static_cast<I>(v);
}

inline lua_Number read_number(lua_State* L, int idx) {
  int isnum = 0;
  lua_Number v = lua_tonumberx(L, idx, &isnum);
  if (!isnum) raise_type_error(L, idx, "number");
  return v;
}

inline std::string_view read_string(lua_State* L, int idx) {
  size_t n = 0;
  const char* s = lua_tolstring(L, idx, &n);
  if (!s) raise_type_error(L, idx, "string");
  return {s, n};
}

// The object at `idx` as a T*, checked: a box of T (or a type derived from it) that is alive.
template <class T>
T* read_object(lua_State* L, int idx, bool allow_nil) {
  using U = std::remove_cv_t<T>;
  Box* b = to_box(L, idx);
  if (!b) {
    if (allow_nil && lua_isnoneornil(L, idx)) return nullptr;
    raise_type_error(L, idx, script_name_of<U>());
  }
  U* p = box_cast<U>(*b);
  if (!p) raise_type_error(L, idx, script_name_of<U>());
  if (!box_alive(*b)) raise_destroyed(L, *b);
  return p;
}

template <class T>
std::shared_ptr<T> read_shared(lua_State* L, int idx) {
  using U = std::remove_cv_t<T>;
  if (lua_isnoneornil(L, idx)) return nullptr;
  Box* b = to_box(L, idx);
  U* p = b ? box_cast<U>(*b) : nullptr;
  if (!p) raise_type_error(L, idx, script_name_of<U>());
  if (b->holder == Holder::Shared) return std::shared_ptr<T>(b->keep, p);
  if (b->holder == Holder::Process) return std::shared_ptr<T>(std::shared_ptr<void>(), p);
  raise_type_error(L, idx, "a shared host object");
}

template <class T>
std::vector<T> read_vector(lua_State* L, int idx);

// Script values, callbacks and arrays changed in place, as parameters.
template <class D>
D read_ref(lua_State* L, int idx) {
  if constexpr (std::is_same_v<D, LuaTable>) {
    if (!lua_isnoneornil(L, idx) && lua_type(L, idx) != LUA_TTABLE) raise_type_error(L, idx, "table");
  } else if constexpr (std::is_same_v<D, LuaFunction>) {
    if (!lua_isnoneornil(L, idx) && lua_type(L, idx) != LUA_TFUNCTION) raise_type_error(L, idx, "function");
  }
  return D(LuaRef::FromStack(L, idx));
}
// Defined with the calls (call.h).
template <class D>
D read_callback(lua_State* L, int idx);
template <class E>
std::vector<E>& read_mutable_vector(lua_State* L, int idx) {
  Box* b = to_box(L, idx);
  if (b) {
    if (auto* a = box_cast<HostArray<E>>(*b)) return a->items;
    if (auto* l = box_cast<HostList<E>>(*b)) return l->items;
  }
  raise_type_error(L, idx, script_name_of<HostArray<E>>());
}

// A const array parameter: the host array's own vector, or a copy of a Lua table.
template <class E>
struct VectorView {
  const std::vector<E>* shared = nullptr;
  std::vector<E> own;
  const std::vector<E>& get() const { return shared ? *shared : own; }
};
template <class T>
struct IsVectorView : std::false_type {};
template <class E>
struct IsVectorView<VectorView<E>> : std::true_type {};
template <class E>
std::vector<E> read_vector(lua_State* L, int idx);
template <class E>
VectorView<E> read_vector_view(lua_State* L, int idx) {
  if (Box* b = to_box(L, idx)) {
    if (auto* a = box_cast<HostArray<E>>(*b)) return {&a->items, {}};
    if (auto* l = box_cast<HostList<E>>(*b)) return {&l->items, {}};
  }
  return {nullptr, read_vector<E>(L, idx)};
}

// How a parameter of declared type A is read: `get` gives what is held during the call, `pass`
// hands it to the function, `width` is how many Lua arguments it takes (-1: the rest).
template <class A, class = void>
struct ArgOf {
  using D = std::remove_cvref_t<A>;
  static constexpr int width = 1;

  static auto get(lua_State* L, int idx) {
    if constexpr (std::is_same_v<D, bool>) {
      return lua_toboolean(L, idx) != 0;
    } else if constexpr (std::is_integral_v<D>) {
      return read_integer<D>(L, idx);
    } else if constexpr (std::is_floating_point_v<D>) {
      return static_cast<D>(read_number(L, idx));
    } else if constexpr (std::is_enum_v<D>) {
      return static_cast<D>(read_integer<std::underlying_type_t<D>>(L, idx));
    } else if constexpr (std::is_same_v<D, std::string>) {
      return std::string(read_string(L, idx));
    } else if constexpr (std::is_same_v<D, std::string_view>) {
      return read_string(L, idx);
    } else if constexpr (std::is_same_v<D, const char*>) {
      return lua_isnoneornil(L, idx) ? static_cast<const char*>(nullptr) : read_string(L, idx).data();
    } else if constexpr (is_lua_ref_v<D>) {
      return read_ref<D>(L, idx);
    } else if constexpr (IsOptional<D>::value) {
      using Inner = typename IsOptional<D>::Inner;
      return lua_isnoneornil(L, idx) ? D() : D(ArgOf<Inner>::pass_value(ArgOf<Inner>::get(L, idx)));
    } else if constexpr (IsFunction<D>::value) {
      return read_callback<D>(L, idx);
    } else if constexpr (IsVector<D>::value) {
      using E = typename IsVector<D>::Element;
      if constexpr (std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>) {
        return &read_mutable_vector<E>(L, idx);  // changed in place: a host array only
      } else if constexpr (std::is_lvalue_reference_v<A>) {
        return read_vector_view<E>(L, idx);  // a host array is read where it is, a table copied
      } else {
        return read_vector<E>(L, idx);
      }
    } else if constexpr (IsShared<D>::value) {
      using Inner = typename IsShared<D>::Inner;
      if constexpr (is_script_interface_v<std::remove_cv_t<Inner>>) {
        if (lua_isnoneornil(L, idx)) return D();
        if (lua_type(L, idx) != LUA_TTABLE) raise_type_error(L, idx, "table");
        return D(ScriptInterface<std::remove_cv_t<Inner>>::From(LuaTable(LuaRef::FromStack(L, idx))));
      } else if constexpr (std::is_same_v<std::remove_cv_t<Inner>, engine::Enumerator>) {
        return D(make_script_routine(L, idx));
      } else {
        return read_shared<Inner>(L, idx);
      }
    } else if constexpr (IsEngineRef<D>::value) {
      return D(read_object<typename IsEngineRef<D>::Inner>(L, idx, true));
    } else if constexpr (std::is_pointer_v<D>) {
      return read_object<std::remove_pointer_t<D>>(L, idx, true);
    } else if constexpr (is_value_type_v<std::remove_cv_t<D>>) {
      if constexpr (std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>) {
        return read_object<D>(L, idx, false);  // changed in place
      } else {
        return D(*read_object<D>(L, idx, false));
      }
    } else if constexpr (is_host_class_v<D>) {
      static_assert(std::is_reference_v<A>, "host objects are passed by reference or pointer");
      return read_object<std::remove_reference_t<A>>(L, idx, false);
    } else {
      static_assert(dependent_false_v<A>, "no script conversion for this parameter type");
    }
  }

  using Stored = decltype(get(std::declval<lua_State*>(), 0));

  static decltype(auto) pass(Stored& s) {
    if constexpr (IsVectorView<Stored>::value) {
      return static_cast<A>(s.get());
    } else if constexpr (std::is_pointer_v<Stored> && !std::is_pointer_v<D>) {
      return static_cast<A>(*s);  // references to host objects, arrays and values changed in place
    } else if constexpr (std::is_rvalue_reference_v<A>) {
      return std::move(s);
    } else {
      return static_cast<Stored&>(s);
    }
  }
  // For optional<T>: the held value itself.
  static D pass_value(Stored s) {
    if constexpr (std::is_pointer_v<Stored> && !std::is_pointer_v<D>) {
      return D(*s);
    } else {
      return D(std::move(s));
    }
  }
};

template <>
struct ArgOf<lua_State*> {
  static constexpr int width = 0;
  static lua_State* get(lua_State* L, int) { return L; }
  using Stored = lua_State*;
  static lua_State* pass(Stored s) { return s; }
};
template <>
struct ArgOf<VarArgs> {
  static constexpr int width = -1;
  static VarArgs get(lua_State* L, int idx) { return {L, idx}; }
  using Stored = VarArgs;
  static VarArgs pass(Stored s) { return s; }
};
template <>
struct ArgOf<const VarArgs&> : ArgOf<VarArgs> {};

template <class T>
std::vector<T> read_vector(lua_State* L, int idx) {
  static_assert(!std::is_same_v<T, std::string_view> && !std::is_same_v<T, const char*>,
                "array elements must own their text");
  if (Box* b = to_box(L, idx)) {
    if (auto* a = box_cast<HostArray<T>>(*b)) return a->items;
    if (auto* l = box_cast<HostList<T>>(*b)) return l->items;
    raise_type_error(L, idx, script_name_of<HostArray<T>>());
  }
  if (lua_type(L, idx) != LUA_TTABLE) raise_type_error(L, idx, "table or host array");
  const lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, idx));
  std::vector<T> out;
  out.reserve(static_cast<size_t>(n));
  const int abs = lua_absindex(L, idx);
  for (lua_Integer i = 1; i <= n; ++i) {
    lua_rawgeti(L, abs, i);
    auto v = ArgOf<T>::get(L, -1);
    out.push_back(ArgOf<T>::pass_value(std::move(v)));
    lua_pop(L, 1);
  }
  return out;
}

// ---- pushing ----------------------------------------------------------------------------------

template <class R>
int push_value(lua_State* L, R&& v);

// Pushes an engine object (held weakly), or a process-lifetime object; nil for nullptr.
template <class T>
void push_pointer(lua_State* L, T* p);
template <class T>
void push_shared(lua_State* L, std::shared_ptr<T> p);
template <class T>
void push_copy(lua_State* L, const T& v);
// Pushes `f` as a Lua function; `name` appears in its errors.
template <class F>
void push_function(lua_State* L, const char* name, F f);

void push_ref(lua_State* L, const LuaRef& ref);

template <class R>
int push_value(lua_State* L, R&& v) {
  using D = std::remove_cvref_t<R>;
  if constexpr (std::is_same_v<D, std::nullptr_t>) {
    lua_pushnil(L);
    return 1;
  } else if constexpr (std::is_same_v<D, Pushed>) {
    return v.count;
  } else if constexpr (std::is_same_v<D, bool>) {
    lua_pushboolean(L, v ? 1 : 0);
    return 1;
  } else if constexpr (std::is_integral_v<D>) {
    lua_pushinteger(L, static_cast<lua_Integer>(v));
    return 1;
  } else if constexpr (std::is_floating_point_v<D>) {
    lua_pushnumber(L, static_cast<lua_Number>(v));
    return 1;
  } else if constexpr (std::is_enum_v<D>) {
    lua_pushinteger(L, static_cast<lua_Integer>(v));
    return 1;
  } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
    lua_pushlstring(L, v.data(), v.size());
    return 1;
  } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
    if (v) {
      lua_pushstring(L, v);
    } else {
      lua_pushnil(L);
    }
    return 1;
  } else if constexpr (is_lua_ref_v<D>) {
    push_ref(L, v);
    return 1;
  } else if constexpr (IsOptional<D>::value) {
    if (!v) {
      lua_pushnil(L);
      return 1;
    }
    return push_value(L, *std::forward<R>(v));
  } else if constexpr (IsTuple<D>::value) {
    return std::apply([L](auto&&... e) { return (0 + ... + push_value(L, std::forward<decltype(e)>(e))); },
                      std::forward<R>(v));
  } else if constexpr (IsVector<D>::value) {
    using E = typename IsVector<D>::Element;
    push_shared(L, std::make_shared<HostArray<E>>(HostArray<E>{D(std::forward<R>(v))}));
    return 1;
  } else if constexpr (IsFunction<D>::value) {
    if (!v) {
      lua_pushnil(L);
      return 1;
    }
    push_function(L, "callback", D(std::forward<R>(v)));
    return 1;
  } else if constexpr (IsShared<D>::value) {
    push_shared(L, D(v));
    return 1;
  } else if constexpr (IsEngineRef<D>::value) {
    push_pointer(L, v.get());
    return 1;
  } else if constexpr (std::is_pointer_v<D>) {
    push_pointer(L, v);
    return 1;
  } else if constexpr (is_value_type_v<std::remove_cv_t<D>>) {
    push_copy(L, v);
    return 1;
  } else if constexpr (is_host_class_v<D> && std::is_lvalue_reference_v<R>) {
    push_pointer(L, &v);
    return 1;
  } else {
    static_assert(dependent_false_v<R>, "no script conversion for this result type");
  }
}

}  // namespace kel::bridge
