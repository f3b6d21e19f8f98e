// Binding host types for scripts. Every type lives under the global table `host`, namespaces as
// nested tables ("K4Engine.LuaManager" is host.K4Engine.LuaManager). A class table holds the
// statics (functions with `.`, properties as fields); calling it constructs; instances are boxes
// whose methods are called with `:` and whose properties read and write as fields.
//
//   Binder b(L);
//   b.Class<engine::GameObject, engine::Object>("engine.GameObject", "An object of the scene.")
//       .constructor("A new active object at the scene's root.", [](std::string name) { ... })
//       .method<&engine::GameObject::SetActive>("SetActive", "Shows or hides the object.")
//       .property("activeSelf", "Whether the object itself is active.", &engine::GameObject::activeSelf);
//
// Every declaration takes a one-line description after its name (first, where it has none): the
// script API reference (kel api) is generated from them, with argument and result types deduced
// from the C++ signatures, and a test fails for a binding without one. Optional parameter names
// go in a Doc: {"Moves the object.", "x, y"}.
//
// A base class is bound before the classes derived from it; they copy its members then.
#pragma once

#include <concepts>
#include <initializer_list>
#include <lua.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "script/bridge/api_catalog.h"
#include "script/bridge/box.h"
#include "script/bridge/call.h"
#include "script/bridge/script_type.h"

namespace kel::bridge {

// A property accessor or indexer kept in a userdata and called straight from __index/__newindex.
struct PropertyThunk : FunctorBox {
  int (*call)(lua_State*, PropertyThunk*) = nullptr;
  std::string name;  // "engine.Transform.localPosition", for errors
};
template <class F>
struct PropertyOf final : PropertyThunk {
  explicit PropertyOf(F fn) : f(std::move(fn)) {
    destroy = [](FunctorBox* b) { static_cast<PropertyOf*>(b)->~PropertyOf(); };
  }
  F f;
};

template <class F>
PropertyOf<F>* new_property(lua_State* L, std::string name, F f, int (*call)(lua_State*, PropertyThunk*)) {
  void* mem = lua_newuserdatauv(L, sizeof(PropertyOf<F>), 0);
  new (mem) FunctorBox();  // finalizer first, as with new_functor
  set_functor_metatable(L);
  auto* p = new (mem) PropertyOf<F>(std::move(f));
  p->call = call;
  p->name = std::move(name);
  return p;
}

// ---- accessor calls ---------------------------------------------------------------------------

template <class T, class G>
int getter_call(lua_State* L, PropertyThunk* thunk) {
  auto* p = static_cast<PropertyOf<G>*>(thunk);
  return guarded(L, thunk->name.c_str(), [L, p] {
    T* self = read_self<T>(L, 1);
    if constexpr (std::is_member_object_pointer_v<G>) {
      return push_value<decltype(self->*(p->f))>(L, self->*(p->f));
    } else if constexpr (Signature<G>::Args::size == 2) {  // (object, lua_State*): pushes itself
      using A0 = typename Signature<G>::template Arg<0>;
      return push_value<decltype(std::invoke(p->f, self_as<A0>(self), L))>(L, std::invoke(p->f, self_as<A0>(self), L));
    } else {
      using A0 = typename Signature<G>::template Arg<0>;
      return push_value<decltype(std::invoke(p->f, self_as<A0>(self)))>(L, std::invoke(p->f, self_as<A0>(self)));
    }
  });
}

template <class T, class S>
int setter_call(lua_State* L, PropertyThunk* thunk) {
  auto* p = static_cast<PropertyOf<S>*>(thunk);
  return guarded(L, thunk->name.c_str(), [L, p] {
    T* self = read_self<T>(L, 1);
    if constexpr (std::is_member_object_pointer_v<S>) {
      using V = std::remove_cvref_t<decltype(self->*(p->f))>;
      auto held = ArgOf<V>::get(L, 3);
      self->*(p->f) = ArgOf<V>::pass_value(std::move(held));
    } else {
      using A0 = typename Signature<S>::template Arg<0>;
      using V = typename Signature<S>::template Arg<1>;
      auto held = ArgOf<V>::get(L, 3);
      std::invoke(p->f, self_as<A0>(self), ArgOf<V>::pass(held));
    }
    return 0;
  });
}

template <class G>
int static_getter_call(lua_State* L, PropertyThunk* thunk) {
  auto* p = static_cast<PropertyOf<G>*>(thunk);
  return guarded(L, thunk->name.c_str(), [L, p] {
    if constexpr (Signature<G>::Args::size == 1) {  // (lua_State*): pushes itself
      return push_value<decltype(std::invoke(p->f, L))>(L, std::invoke(p->f, L));
    } else {
      return push_value<decltype(std::invoke(p->f))>(L, std::invoke(p->f));
    }
  });
}

template <class S>
int static_setter_call(lua_State* L, PropertyThunk* thunk) {
  auto* p = static_cast<PropertyOf<S>*>(thunk);
  return guarded(L, thunk->name.c_str(), [L, p] {
    using V = typename Signature<S>::template Arg<0>;
    auto held = ArgOf<V>::get(L, 3);
    std::invoke(p->f, ArgOf<V>::pass(held));
    return 0;
  });
}

// Indexers: the key (an integer) at 2, the value (for writes) at 3.
template <class T, class G>
int index_get_call(lua_State* L, PropertyThunk* thunk) {
  auto* p = static_cast<PropertyOf<G>*>(thunk);
  return guarded(L, thunk->name.c_str(), [L, p] {
    T* self = read_self<T>(L, 1);
    using A0 = typename Signature<G>::template Arg<0>;
    using K = typename Signature<G>::template Arg<1>;
    auto key = ArgOf<K>::get(L, 2);
    return push_value<decltype(std::invoke(p->f, self_as<A0>(self), ArgOf<K>::pass(key)))>(
        L, std::invoke(p->f, self_as<A0>(self), ArgOf<K>::pass(key)));
  });
}
template <class T, class S>
int index_set_call(lua_State* L, PropertyThunk* thunk) {
  auto* p = static_cast<PropertyOf<S>*>(thunk);
  return guarded(L, thunk->name.c_str(), [L, p] {
    T* self = read_self<T>(L, 1);
    using A0 = typename Signature<S>::template Arg<0>;
    using K = typename Signature<S>::template Arg<1>;
    using V = typename Signature<S>::template Arg<2>;
    auto key = ArgOf<K>::get(L, 2);
    auto value = ArgOf<V>::get(L, 3);
    std::invoke(p->f, self_as<A0>(self), ArgOf<K>::pass(key), ArgOf<V>::pass(value));
    return 0;
  });
}

// ---- the binder -------------------------------------------------------------------------------

// A description, not an implementation: keeps the Doc overloads apart from the callable ones.
template <class F>
concept NotDoc = !std::is_convertible_v<std::decay_t<F>, Doc>;

// Records a declared member into `api` (nothing when it is null, as when binding for a game).
void record_member(ApiType* api, ApiMember::Kind kind, const char* name, const Doc& doc, CallShape shape,
                   bool writable = false);

template <class G>
ApiMember::Kind property_kind(ApiMember::Kind plain) {
  return getter_is_event<G>() ? ApiMember::Kind::Event : plain;
}
// A property's shape; an event's lists its listeners' parameters.
template <class G, bool Static>
CallShape property_shape() {
  CallShape s = getter_shape<G, Static>();
  if constexpr (getter_is_event<G>()) {
    using H = std::remove_cvref_t<typename GetterValue<G>::Type>;
    s.params = param_types(typename ScriptEventTraits<H>::Listener{});
  }
  return s;
}

// The statics side of a class (or a class of statics only, such as engine.Time).
class StaticClass {
 public:
  StaticClass(lua_State* L, std::string name, ApiCatalog* catalog = nullptr, const Doc& doc = {},
              ApiType::Kind kind = ApiType::Kind::Statics);

  template <auto Fn>
  StaticClass& function(const char* name, const Doc& doc = {}) {
    begin_static(name);
    lua_pushstring(L_, qualified(name).c_str());
    lua_pushcclosure(L_, &static_thunk<void, Fn>, 1);
    end_static(name);
    if (api_) record_member(api_, ApiMember::Kind::Function, name, doc, call_shape<decltype(Fn)>());
    return *this;
  }
  template <NotDoc F>
  StaticClass& function(const char* name, F f) {
    return function(name, Doc{}, std::move(f));
  }
  template <class F>
  StaticClass& function(const char* name, const Doc& doc, F f) {
    begin_static(name);
    push_bound<void>(L_, qualified(name).c_str(), std::move(f));
    end_static(name);
    if (api_) record_member(api_, ApiMember::Kind::Function, name, doc, call_shape<F>());
    return *this;
  }
  template <NotDoc G>
  StaticClass& static_property(const char* name, G get) {
    return static_property(name, Doc{}, std::move(get));
  }
  template <class G>
  StaticClass& static_property(const char* name, const Doc& doc, G get) {
    new_property(L_, qualified(name), std::move(get), &static_getter_call<G>);
    add_static_accessor(name, /*setter=*/false);
    if (api_) record_member(api_, ApiMember::Kind::StaticProperty, name, doc, property_shape<G, true>());
    return *this;
  }
  template <NotDoc G, class S>
  StaticClass& static_property(const char* name, G get, S set) {
    return static_property(name, Doc{}, std::move(get), std::move(set));
  }
  template <class G, class S>
  StaticClass& static_property(const char* name, const Doc& doc, G get, S set) {
    new_property(L_, qualified(name), std::move(get), &static_getter_call<G>);
    add_static_accessor(name, /*setter=*/false);
    new_property(L_, qualified(name), std::move(set), &static_setter_call<S>);
    add_static_accessor(name, /*setter=*/true);
    if (api_) record_member(api_, ApiMember::Kind::StaticProperty, name, doc, property_shape<G, true>(), true);
    return *this;
  }
  // A plain value stored in the class table (a constant).
  template <class V>
  StaticClass& constant(const char* name, const V& value) {
    return constant(name, Doc{}, value);
  }
  template <class V>
  StaticClass& constant(const char* name, const Doc& doc, const V& value) {
    begin_static(name);
    push_value(L_, value);
    end_static(name);
    if (api_) {
      CallShape s;
      append_result_types<std::decay_t<V>>(s.results);
      record_member(api_, ApiMember::Kind::Constant, name, doc, std::move(s));
    }
    return *this;
  }

  const std::string& name() const { return name_; }

 protected:
  std::string qualified(const char* member) const { return name_ + "." + member; }
  // Pushes the class table; `end_static` stores the value on top under `name` and pops both.
  void begin_static(const char* name);
  void end_static(const char* name);
  // Stores the accessor userdata on top as the static getter / setter `name`; pops it.
  void add_static_accessor(const char* name, bool setter);

  lua_State* L_;
  std::string name_;
  ApiType* api_ = nullptr;
};

// Makes the instance side: the metatable of T's boxes, its members and accessors.
void define_class(lua_State* L, TypeInfo& info, const std::string& name, const TypeInfo* base);
// Stores the value on top (a bound function or an accessor userdata) into T's metatable part
// `part` ("__methods", "__getters", "__setters", "__indexget", "__indexset", or a metamethod
// name) under `key` (or as the part itself for indexers and metamethods); pops it.
void add_instance_member(lua_State* L, const TypeInfo& info, const char* part, const char* key);

template <class T>
class ClassBinder : public StaticClass {
 public:
  ClassBinder(lua_State* L, std::string name, const TypeInfo* base, ApiCatalog* catalog = nullptr, const Doc& doc = {})
      : StaticClass(L, std::move(name), catalog, doc, ApiType::Kind::Class) {
    TypeInfo& info = type_of<T>();
    if constexpr (is_value_type_v<T>) {
      info.value_size = sizeof(T);
      info.value_align = alignof(T);
      if constexpr (!std::is_trivially_destructible_v<T>)
        info.destroy_value = [](void* p) { static_cast<T*>(p)->~T(); };
      if constexpr (std::equality_comparable<T>)
        info.equal_values = [](const void* a, const void* b) {
          return *static_cast<const T*>(a) == *static_cast<const T*>(b);
        };
    }
    if constexpr (std::is_polymorphic_v<T>) register_dynamic_type(typeid(T), &info);
    define_class(L_, info, name_, base);
    if (api_) {
      api_->info = &info;
      api_->base = base;
    }
  }

  template <auto M>
  ClassBinder& method(const char* name, const Doc& doc = {}) {
    lua_pushstring(L_, qualified(name).c_str());
    lua_pushcclosure(L_, &static_thunk<T, M>, 1);
    add_instance_member(L_, type_of<T>(), "__methods", name);
    if (api_) record_member(api_, ApiMember::Kind::Method, name, doc, call_shape<decltype(M), 1>());
    return *this;
  }
  // A callable whose first parameter is the object (T&, const T&, T* or a base of T).
  template <NotDoc F>
  ClassBinder& method(const char* name, F f) {
    return method(name, Doc{}, std::move(f));
  }
  template <class F>
  ClassBinder& method(const char* name, const Doc& doc, F f) {
    push_bound<T>(L_, qualified(name).c_str(), std::move(f));
    add_instance_member(L_, type_of<T>(), "__methods", name);
    if (api_) record_member(api_, ApiMember::Kind::Method, name, doc, call_shape<F, 1>());
    return *this;
  }
  // A getter: a data member pointer, a member function or a callable taking the object.
  template <NotDoc G>
  ClassBinder& property(const char* name, G get) {
    return property(name, Doc{}, std::move(get));
  }
  template <class G>
  ClassBinder& property(const char* name, const Doc& doc, G get) {
    add_getter(name, std::move(get));
    if (api_) record_member(api_, property_kind<G>(ApiMember::Kind::Property), name, doc, property_shape<G, false>());
    return *this;
  }
  template <NotDoc G, class S>
  ClassBinder& property(const char* name, G get, S set) {
    return property(name, Doc{}, std::move(get), std::move(set));
  }
  template <class G, class S>
  ClassBinder& property(const char* name, const Doc& doc, G get, S set) {
    add_getter(name, std::move(get));
    add_setter(name, std::move(set));
    if (api_)
      record_member(api_, property_kind<G>(ApiMember::Kind::Property), name, doc, property_shape<G, false>(), true);
    return *this;
  }
  // A data member, readable and writable.
  template <auto Member>
  ClassBinder& field(const char* name, const Doc& doc = {}) {
    add_getter(name, Member);
    add_setter(name, Member);
    if (api_)
      record_member(api_, property_kind<decltype(Member)>(ApiMember::Kind::Field), name, doc,
                    property_shape<decltype(Member), false>(), true);
    return *this;
  }
  // Integer keys: obj[i] reads get(obj, i), obj[i] = v calls set(obj, i, v).
  template <NotDoc G, class S>
  ClassBinder& indexer(G get, S set) {
    return indexer(Doc{}, std::move(get), std::move(set));
  }
  template <class G, class S>
  ClassBinder& indexer(const Doc& doc, G get, S set) {
    new_property(L_, qualified("[]"), std::move(get), &index_get_call<T, G>);
    add_instance_member(L_, type_of<T>(), "__indexget", nullptr);
    new_property(L_, qualified("[]"), std::move(set), &index_set_call<T, S>);
    add_instance_member(L_, type_of<T>(), "__indexset", nullptr);
    if (api_) record_member(api_, ApiMember::Kind::Indexer, "[]", doc, call_shape<G, 1>(), true);
    return *this;
  }
  // Calling the class table: f's arguments are the call's, its result the new object.
  template <NotDoc F>
  ClassBinder& constructor(F f) {
    return constructor(Doc{}, std::move(f));
  }
  template <class F>
  ClassBinder& constructor(const Doc& doc, F f) {
    begin_meta();
    push_bound<void, 2>(L_, qualified("new").c_str(), std::move(f));
    end_meta("__call");
    if (api_) record_member(api_, ApiMember::Kind::Constructor, "new", doc, call_shape<F>());
    return *this;
  }
  // A metamethod of the instances ("__add", "__len", "__unm", ...).
  template <NotDoc F>
  ClassBinder& meta(const char* event, F f) {
    return meta(event, Doc{}, std::move(f));
  }
  template <class F>
  ClassBinder& meta(const char* event, const Doc& doc, F f) {
    push_bound<void>(L_, qualified(event).c_str(), std::move(f));
    add_instance_member(L_, type_of<T>(), event, nullptr);
    if (api_) record_member(api_, ApiMember::Kind::Operator, event, doc, call_shape<F>());
    return *this;
  }

  template <auto Fn>
  ClassBinder& function(const char* name, const Doc& doc = {}) {
    StaticClass::function<Fn>(name, doc);
    return *this;
  }
  template <NotDoc F>
  ClassBinder& function(const char* name, F f) {
    StaticClass::function(name, Doc{}, std::move(f));
    return *this;
  }
  template <class F>
  ClassBinder& function(const char* name, const Doc& doc, F f) {
    StaticClass::function(name, doc, std::move(f));
    return *this;
  }
  template <NotDoc G>
  ClassBinder& static_property(const char* name, G get) {
    StaticClass::static_property(name, Doc{}, std::move(get));
    return *this;
  }
  template <class G>
  ClassBinder& static_property(const char* name, const Doc& doc, G get) {
    StaticClass::static_property(name, doc, std::move(get));
    return *this;
  }
  template <NotDoc G, class S>
  ClassBinder& static_property(const char* name, G get, S set) {
    StaticClass::static_property(name, Doc{}, std::move(get), std::move(set));
    return *this;
  }
  template <class G, class S>
  ClassBinder& static_property(const char* name, const Doc& doc, G get, S set) {
    StaticClass::static_property(name, doc, std::move(get), std::move(set));
    return *this;
  }
  template <class V>
  ClassBinder& constant(const char* name, const V& value) {
    StaticClass::constant(name, Doc{}, value);
    return *this;
  }
  template <class V>
  ClassBinder& constant(const char* name, const Doc& doc, const V& value) {
    StaticClass::constant(name, doc, value);
    return *this;
  }

 private:
  template <class G>
  void add_getter(const char* name, G get) {
    new_property(L_, qualified(name), std::move(get), &getter_call<T, G>);
    add_instance_member(L_, type_of<T>(), "__getters", name);
  }
  template <class S>
  void add_setter(const char* name, S set) {
    new_property(L_, qualified(name), std::move(set), &setter_call<T, S>);
    add_instance_member(L_, type_of<T>(), "__setters", name);
  }
  void begin_meta();                 // pushes the class table's metatable
  void end_meta(const char* event);  // stores the value on top into it; pops both
};

void push_class_metatable(lua_State* L, const std::string& class_name);
// The bound type of the class table at `idx` (host.engine.Transform), or nullptr.
const TypeInfo* class_type_at(lua_State* L, int idx);
bool derives_from(const TypeInfo* type, const TypeInfo* base);

template <class T>
void ClassBinder<T>::begin_meta() {
  push_class_metatable(L_, name_);
}
template <class T>
void ClassBinder<T>::end_meta(const char* event) {
  lua_setfield(L_, -2, event);
  lua_pop(L_, 1);
}

class Binder {
 public:
  // With a catalogue, every declaration is also recorded into it (kel api).
  explicit Binder(lua_State* L, ApiCatalog* catalog = nullptr) : L_(L), catalog_(catalog) {}
  lua_State* state() const { return L_; }
  ApiCatalog* catalog() const { return catalog_; }

  template <class T>
  ClassBinder<T> Class(std::string name, const Doc& doc = {}) {
    return ClassBinder<T>(L_, std::move(name), nullptr, catalog_, doc);
  }
  // T derives from Base, which is bound already.
  template <class T, class Base>
  ClassBinder<T> Class(std::string name, const Doc& doc = {}) {
    static_assert(std::is_base_of_v<Base, T>);
    TypeInfo& info = type_of<T>();
    info.base = &type_of<Base>();
    info.to_base = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
    return ClassBinder<T>(L_, std::move(name), info.base, catalog_, doc);
  }
  StaticClass Static(std::string name, const Doc& doc = {}) { return StaticClass(L_, std::move(name), catalog_, doc); }

  // An enumeration: a table of plain integers.
  void Enum(const std::string& name, std::initializer_list<std::pair<const char*, lua_Integer>> values) {
    Enum(name, Doc{}, values);
  }
  void Enum(const std::string& name, const Doc& doc, std::initializer_list<std::pair<const char*, lua_Integer>> values);
  template <class E>
  requires std::is_enum_v<E>
  void Enum(const std::string& name, std::initializer_list<std::pair<const char*, E>> values) {
    Enum<E>(name, Doc{}, values);
  }
  template <class E>
  requires std::is_enum_v<E>
  void Enum(const std::string& name, const Doc& doc, std::initializer_list<std::pair<const char*, E>> values) {
    push_path(L_, name);
    for (const auto& [key, value] : values) {
      lua_pushinteger(L_, static_cast<lua_Integer>(value));
      lua_setfield(L_, -2, key);
    }
    lua_pop(L_, 1);
    record_enum(name, doc);
  }

  // A second name for a bound type: `alias` reaches the same table as `target`.
  void Alias(const std::string& alias, const std::string& target, const Doc& doc = {});

  // Pushes the table at the dotted `path` under the global `host`, making tables as needed.
  static void push_path(lua_State* L, std::string_view path);
  // Pushes the table at `path` if it exists (true), else nil (false); makes nothing.
  static bool push_existing_path(lua_State* L, std::string_view path);
  // Makes reading a name that the `host` table, a namespace under it or an enumeration does not
  // have an error naming the table, the name and the closest one bound (classes and instances
  // are checked by their own metatables). Called once the host's types are bound; tables bound
  // later are sealed by calling it again.
  static void SealNamespaces(lua_State* L);

 private:
  void record_enum(const std::string& name, const Doc& doc);

  lua_State* L_;
  ApiCatalog* catalog_ = nullptr;
};

}  // namespace kel::bridge
