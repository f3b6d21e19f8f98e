// The script types of bound C++ signatures, deduced the way the conversions in stack.h read
// parameters and push results, so the reference cannot drift from what a call accepts.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "script/bridge/api_catalog.h"
#include "script/bridge/stack.h"

namespace kel::bridge {

// Engine events as a type of their own: a property holding one is listed as an event whose
// listeners take `Listener`'s types. Specialised next to the event handle.
template <class T>
struct ScriptEventTraits : std::false_type {};

template <class T>
struct MemberObjectOf;
template <class C, class M>
struct MemberObjectOf<M C::*> {
  using Type = M;
};

inline ScriptType simple_type(ScriptType::Kind kind) { return ScriptType{kind, nullptr, {}, {}, {}}; }
inline ScriptType optional_of(ScriptType inner) {
  if (inner.kind == ScriptType::Kind::Optional || inner.kind == ScriptType::Kind::Any) return inner;
  ScriptType t = simple_type(ScriptType::Kind::Optional);
  t.params.push_back(std::move(inner));
  return t;
}
template <class T>
ScriptType class_type() {
  ScriptType t = simple_type(ScriptType::Kind::Class);
  t.cls = &type_of<std::remove_cv_t<T>>();
  return t;
}

template <class R>
void append_result_types(std::vector<ScriptType>& out);
template <class... A>
std::vector<ScriptType> param_types(TypeList<A...>);

// A parameter of declared type A, as ArgOf reads it.
template <class A>
ScriptType param_type() {
  using D = std::remove_cvref_t<A>;
  using K = ScriptType::Kind;
  if constexpr (std::is_same_v<D, bool>) {
    return simple_type(K::Boolean);
  } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
    return simple_type(K::Integer);
  } else if constexpr (std::is_floating_point_v<D>) {
    return simple_type(K::Number);
  } else if constexpr (std::is_same_v<D, const char*>) {
    return optional_of(simple_type(K::String));
  } else if constexpr (is_string_v<D>) {
    return simple_type(K::String);
  } else if constexpr (std::is_same_v<D, LuaTable>) {
    return optional_of(simple_type(K::Table));
  } else if constexpr (std::is_same_v<D, LuaFunction>) {
    return optional_of(simple_type(K::Function));
  } else if constexpr (is_lua_ref_v<D>) {
    return simple_type(K::Any);
  } else if constexpr (IsOptional<D>::value) {
    return optional_of(param_type<typename IsOptional<D>::Inner>());
  } else if constexpr (IsFunction<D>::value) {
    ScriptType t = simple_type(K::Callback);
    t.params = param_types(typename IsFunction<D>::Args{});
    append_result_types<typename IsFunction<D>::Result>(t.results);
    return optional_of(std::move(t));
  } else if constexpr (IsVector<D>::value) {
    ScriptType t = simple_type(K::Array);
    t.params.push_back(param_type<typename IsVector<D>::Element>());
    return t;
  } else if constexpr (IsShared<D>::value) {
    using Inner = std::remove_cv_t<typename IsShared<D>::Inner>;
    if constexpr (is_script_interface_v<Inner>) {
      return optional_of(simple_type(K::Table));
    } else if constexpr (std::is_same_v<Inner, engine::Enumerator>) {
      return simple_type(K::Routine);
    } else {
      return optional_of(class_type<Inner>());
    }
  } else if constexpr (IsEngineRef<D>::value) {
    return optional_of(class_type<typename IsEngineRef<D>::Inner>());
  } else if constexpr (std::is_pointer_v<D>) {
    return optional_of(class_type<std::remove_pointer_t<D>>());
  } else {
    return class_type<D>();
  }
}

// The values a result of type R pushes, as push_value pushes them (none for void).
template <class R>
void append_result_types(std::vector<ScriptType>& out) {
  using D = std::remove_cvref_t<R>;
  using K = ScriptType::Kind;
  if constexpr (std::is_void_v<D>) {
  } else if constexpr (IsTuple<D>::value) {
    [&]<class... E>(std::tuple<E...>*) { (append_result_types<E>(out), ...); }(static_cast<D*>(nullptr));
  } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
    out.push_back(simple_type(K::Nil));
  } else if constexpr (std::is_same_v<D, bool>) {
    out.push_back(simple_type(K::Boolean));
  } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
    out.push_back(simple_type(K::Integer));
  } else if constexpr (std::is_floating_point_v<D>) {
    out.push_back(simple_type(K::Number));
  } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
    out.push_back(optional_of(simple_type(K::String)));
  } else if constexpr (is_string_v<D>) {
    out.push_back(simple_type(K::String));
  } else if constexpr (std::is_same_v<D, LuaTable>) {
    out.push_back(optional_of(simple_type(K::Table)));
  } else if constexpr (std::is_same_v<D, LuaFunction>) {
    out.push_back(optional_of(simple_type(K::Function)));
  } else if constexpr (is_lua_ref_v<D>) {
    out.push_back(simple_type(K::Any));
  } else if constexpr (IsOptional<D>::value) {
    std::vector<ScriptType> inner;
    append_result_types<typename IsOptional<D>::Inner>(inner);
    for (auto& t : inner) out.push_back(optional_of(std::move(t)));
  } else if constexpr (IsVector<D>::value) {
    out.push_back(class_type<HostArray<typename IsVector<D>::Element>>());
  } else if constexpr (IsFunction<D>::value) {
    out.push_back(optional_of(simple_type(K::Function)));
  } else if constexpr (IsShared<D>::value) {
    out.push_back(optional_of(class_type<typename IsShared<D>::Inner>()));
  } else if constexpr (IsEngineRef<D>::value) {
    out.push_back(optional_of(class_type<typename IsEngineRef<D>::Inner>()));
  } else if constexpr (std::is_pointer_v<D>) {
    out.push_back(optional_of(class_type<std::remove_pointer_t<D>>()));
  } else {
    out.push_back(class_type<D>());
  }
}

template <class... A>
std::vector<ScriptType> param_types(TypeList<A...>) {
  std::vector<ScriptType> out;
  (
      [&] {
        using D = std::remove_cvref_t<A>;
        if constexpr (!std::is_same_v<D, lua_State*> && !std::is_same_v<D, VarArgs>) out.push_back(param_type<A>());
      }(),
      ...);
  return out;
}

// What a callable's signature says about a call: its Lua parameters (after `skip` leading C++
// parameters: the bound object), results, and whether it reads or pushes values itself.
struct CallShape {
  std::vector<ScriptType> params;
  std::vector<ScriptType> results;
  bool variadic = false;
  bool reads_stack = false;    // takes lua_State* or VarArgs: reads arguments the signature does not show
  bool pushes_itself = false;  // returns Pushed
};

template <size_t Skip, class... A, size_t... I>
std::vector<ScriptType> params_after(TypeList<A...>, std::index_sequence<I...>) {
  return param_types(TypeList<typename TypeList<A...>::template At<Skip + I>...>{});
}

template <class F, size_t Skip = 0>
CallShape call_shape() {
  using Args = typename Signature<F>::Args;
  using R = typename Signature<F>::Result;
  CallShape s;
  s.params = params_after<Skip>(Args{}, std::make_index_sequence<Args::size - Skip>{});
  [&]<class... A>(TypeList<A...>) {
    ((s.variadic = s.variadic || std::is_same_v<std::remove_cvref_t<A>, VarArgs>), ...);
    ((s.reads_stack = s.reads_stack || std::is_same_v<std::remove_cvref_t<A>, lua_State*> ||
                      std::is_same_v<std::remove_cvref_t<A>, VarArgs>),
     ...);
  }(Args{});
  s.pushes_itself = std::is_same_v<std::remove_cvref_t<R>, Pushed>;
  if (!s.pushes_itself) append_result_types<R>(s.results);
  return s;
}

// The value type of a property getter: a data member, or a callable taking the object (and
// possibly lua_State*, pushing the value itself).
template <class G, bool Static>
CallShape getter_shape() {
  if constexpr (std::is_member_object_pointer_v<G>) {
    CallShape s;
    append_result_types<typename MemberObjectOf<G>::Type>(s.results);
    return s;
  } else {
    return call_shape < G, Static ? 0 : 1 > ();
  }
}

template <class G, bool = std::is_member_object_pointer_v<G>>
struct GetterValue {
  using Type = typename Signature<G>::Result;
};
template <class G>
struct GetterValue<G, true> {
  using Type = typename MemberObjectOf<G>::Type;
};

template <class G>
constexpr bool getter_is_event() {
  return ScriptEventTraits<std::remove_cvref_t<typename GetterValue<G>::Type>>::value;
}

}  // namespace kel::bridge
