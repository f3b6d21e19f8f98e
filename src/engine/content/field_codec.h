// How field values travel between JSON and C++: FieldCodec<V> reads, writes and copies one value
// kind, and FieldTable<T> lists the fields of a class by their names. Components, prefab data and
// configuration objects all read their fields through these, so every file follows the same rules:
//   numbers and booleans as JSON numbers and booleans; strings as strings;
//   enumerations by value name or number; Vector2/Vector3/Rect as arrays ([x, y]) or objects;
//   colours as arrays, objects or "#RRGGBB[AA]";
//   references to objects of the same file as "/"-separated paths, null for none;
//   assets by name (resolved through the file's AssetResolver); lists as arrays;
//   nested records (a class with `static const FieldTable<V>& JsonFields()`) as objects.
// A read that fails reports at its location and leaves the value as it was.
#pragma once

#include <charconv>
#include <cmath>
#include <concepts>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/enum_names.h"
#include "engine/base/json.h"
#include "engine/base/math.h"
#include "engine/content/asset.h"
#include "engine/content/field_context.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"

namespace engine {

template <class V>
struct FieldCodec {
  static_assert(sizeof(V) == 0, "no JSON codec for this field type: specialise engine::FieldCodec");
};

template <class T>
class FieldTable;

template <class V>
concept JsonRecord = requires {
  { V::JsonFields() } -> std::convertible_to<const FieldTable<V>&>;
};

namespace detail {
std::string got(const Json& value);  // "got a string \"x\"" for messages
// Shortest decimal that reads back as the same float, so written files stay readable.
Json float_json(float value);
bool read_floats(const Json& j, float* out, size_t count, size_t required, const char* const* names, ReadContext& ctx,
                 const char* what);
}  // namespace detail

template <>
struct FieldCodec<bool> {
  static bool read(const Json& j, bool& out, ReadContext& ctx) {
    if (!j.is_boolean()) {
      ctx.error("expected true or false, " + detail::got(j));
      return false;
    }
    out = j.get<bool>();
    return true;
  }
  static Json write(bool v, WriteContext&) { return v; }
  static void copy(bool from, bool& to, CopyContext&) { to = from; }
};

template <class V>
requires(std::integral<V> && !std::same_as<V, bool>) struct FieldCodec<V> {
  static bool read(const Json& j, V& out, ReadContext& ctx) {
    if (j.is_number_unsigned()) {
      const auto u = j.get<uint64_t>();
      if (std::in_range<V>(u)) {
        out = static_cast<V>(u);
        return true;
      }
    } else if (j.is_number_integer()) {
      const auto i = j.get<int64_t>();
      if (std::in_range<V>(i)) {
        out = static_cast<V>(i);
        return true;
      }
    } else if (j.is_number_float()) {
      const double d = j.get<double>();
      if (std::trunc(d) == d && d >= static_cast<double>(std::numeric_limits<V>::min()) &&
          d <= static_cast<double>(std::numeric_limits<V>::max())) {
        out = static_cast<V>(d);
        return true;
      }
    } else {
      ctx.error("expected an integer, " + detail::got(j));
      return false;
    }
    ctx.error("expected an integer from " + std::to_string(std::numeric_limits<V>::min()) + " to " +
              std::to_string(std::numeric_limits<V>::max()) + ", " + detail::got(j));
    return false;
  }
  static Json write(V v, WriteContext&) { return v; }
  static void copy(V from, V& to, CopyContext&) { to = from; }
};

template <std::floating_point V>
struct FieldCodec<V> {
  static bool read(const Json& j, V& out, ReadContext& ctx) {
    if (!j.is_number()) {
      ctx.error("expected a number, " + detail::got(j));
      return false;
    }
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<V>::max())) {
      ctx.error("expected a finite number of at most " + std::to_string(std::numeric_limits<V>::max()) + ", " +
                detail::got(j));
      return false;
    }
    out = static_cast<V>(d);
    return true;
  }
  static Json write(V v, WriteContext&) {
    if constexpr (std::is_same_v<V, float>) {
      return detail::float_json(v);
    } else {
      return v;
    }
  }
  static void copy(V from, V& to, CopyContext&) { to = from; }
};

template <>
struct FieldCodec<std::string> {
  static bool read(const Json& j, std::string& out, ReadContext& ctx) {
    if (!j.is_string()) {
      ctx.error("expected a string, " + detail::got(j));
      return false;
    }
    out = j.get<std::string>();
    return true;
  }
  static Json write(const std::string& v, WriteContext&) { return v; }
  static void copy(const std::string& from, std::string& to, CopyContext&) { to = from; }
};

// Enumerations: the value's name (when the type has EnumNames) or any number of its range.
template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
  using U = std::underlying_type_t<E>;
  static bool read(const Json& j, E& out, ReadContext& ctx) {
    if constexpr (NamedEnum<E>) {
      if (j.is_string()) {
        if (auto v = enum_from_name<E>(j.get<std::string>())) {
          out = *v;
          return true;
        }
        ctx.error("expected one of " + enum_name_list<E>() + " or a number, " + detail::got(j));
        return false;
      }
    }
    if (!j.is_number()) {
      ctx.error(std::string("expected ") + (NamedEnum<E> ? "a value name or " : "") + "a number, " + detail::got(j));
      return false;
    }
    U raw{};
    if (!FieldCodec<U>::read(j, raw, ctx)) return false;
    out = static_cast<E>(raw);
    return true;
  }
  static Json write(E v, WriteContext&) {
    if constexpr (NamedEnum<E>) {
      if (auto name = enum_name(v); !name.empty()) return std::string(name);
    }
    return static_cast<U>(v);
  }
  static void copy(E from, E& to, CopyContext&) { to = from; }
};

template <>
struct FieldCodec<Vector2> {
  static bool read(const Json& j, Vector2& out, ReadContext& ctx);
  static Json write(const Vector2& v, WriteContext&);
  static void copy(const Vector2& from, Vector2& to, CopyContext&) { to = from; }
};
template <>
struct FieldCodec<Vector3> {
  static bool read(const Json& j, Vector3& out, ReadContext& ctx);
  static Json write(const Vector3& v, WriteContext&);
  static void copy(const Vector3& from, Vector3& to, CopyContext&) { to = from; }
};
template <>
struct FieldCodec<Rect> {
  static bool read(const Json& j, Rect& out, ReadContext& ctx);
  static Json write(const Rect& v, WriteContext&);
  static void copy(const Rect& from, Rect& to, CopyContext&) { to = from; }
};
template <>
struct FieldCodec<Color> {
  static bool read(const Json& j, Color& out, ReadContext& ctx);
  static Json write(const Color& v, WriteContext&);
  static void copy(const Color& from, Color& to, CopyContext&) { to = from; }
};
template <>
struct FieldCodec<Color32> {
  static bool read(const Json& j, Color32& out, ReadContext& ctx);
  static Json write(const Color32& v, WriteContext&);
  static void copy(const Color32& from, Color32& to, CopyContext&) { to = from; }
};

// References to a game object, or to a component on one, of the same file.
template <class T>
requires(std::is_same_v<T, GameObject> || std::is_base_of_v<Component, T>) struct FieldCodec<Ref<T>> {
  static bool read(const Json& j, Ref<T>& out, ReadContext& ctx) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    if (!j.is_string()) {
      ctx.error("expected a path of an object in this file (\"Canvas/Normal\") or null, " + detail::got(j));
      return false;
    }
    ctx.defer_reference(j.get<std::string>(), [&out](ReadContext& at, GameObject& go) {
      if constexpr (std::is_same_v<T, GameObject>) {
        out = Ref<T>(&go);
      } else {
        T* c = go.GetComponent<T>();
        if (!c) {
          at.error("the object '" + go.name() + "' has no " + readable_type_name(typeid(T)) + " component");
          return;
        }
        out = Ref<T>(c);
      }
    });
    return true;
  }
  static Json write(const Ref<T>& v, WriteContext& ctx) {
    T* target = v.get();
    if (!target) return nullptr;
    const GameObject* go = nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
      go = target;
    } else {
      go = &target->gameObject();
    }
    if (ctx.path_of) {
      if (auto path = ctx.path_of(*go)) return *path;
    }
    ctx.warning("the reference to '" + go->name() + "' leads outside what is written; it is written as null");
    return nullptr;
  }
  static void copy(const Ref<T>& from, Ref<T>& to, CopyContext& ctx) {
    T* target = from.get();
    if (!target) {
      to.reset();
      return;
    }
    to = Ref<T>(static_cast<T*>(ctx.map(target)));
  }
};

// Assets by name, looked up through the file's AssetResolver.
template <class T>
requires std::is_base_of_v<Asset, T>
struct FieldCodec<std::shared_ptr<T>> {
  static bool read(const Json& j, std::shared_ptr<T>& out, ReadContext& ctx) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    if (!j.is_string()) {
      ctx.error("expected the name of an asset or null, " + detail::got(j));
      return false;
    }
    const std::string name = j.get<std::string>();
    std::shared_ptr<Asset> found = ctx.assets ? ctx.assets->resolve(name) : nullptr;
    if (!found) {
      ctx.error("no asset named '" + name + "'" + (ctx.assets ? "" : " (this file has no asset source)"));
      return false;
    }
    auto typed = asset_as<T>(found);
    if (!typed) {
      ctx.error("the asset '" + name + "' is a " + found->type_name() + ", not a " + readable_type_name(typeid(T)));
      return false;
    }
    out = std::move(typed);
    return true;
  }
  static Json write(const std::shared_ptr<T>& v, WriteContext&) {
    if (!v) return nullptr;
    return v->path().empty() ? v->name() : v->path();
  }
  static void copy(const std::shared_ptr<T>& from, std::shared_ptr<T>& to, CopyContext&) { to = from; }
};

template <class V>
struct FieldCodec<std::vector<V>> {
  // Elements are read in place, so references inside them resolve into the list itself.
  static bool read(const Json& j, std::vector<V>& out, ReadContext& ctx) {
    if (!j.is_array()) {
      ctx.error("expected an array, " + detail::got(j));
      return false;
    }
    out.clear();
    out.resize(j.size());
    bool ok = true;
    for (size_t i = 0; i < j.size(); ++i) {
      FieldScope at(ctx, "[" + std::to_string(i) + "]");
      ok = FieldCodec<V>::read(j[i], out[i], ctx) && ok;
    }
    return ok;
  }
  static Json write(const std::vector<V>& v, WriteContext& ctx) {
    Json out = Json::array();
    for (size_t i = 0; i < v.size(); ++i) {
      FieldScope at(ctx, "[" + std::to_string(i) + "]");
      out.push_back(FieldCodec<V>::write(v[i], ctx));
    }
    return out;
  }
  static void copy(const std::vector<V>& from, std::vector<V>& to, CopyContext& ctx) {
    to.clear();
    to.resize(from.size());
    for (size_t i = 0; i < from.size(); ++i) FieldCodec<V>::copy(from[i], to[i], ctx);
  }
};

template <JsonRecord V>
struct FieldCodec<V> {
  static bool read(const Json& j, V& out, ReadContext& ctx) {
    if (!j.is_object()) {
      ctx.error("expected an object, " + detail::got(j));
      return false;
    }
    return V::JsonFields().read(j, out, ctx);
  }
  static Json write(const V& v, WriteContext& ctx) {
    Json out = Json::object();
    V::JsonFields().write(v, out, ctx);
    return out;
  }
  static void copy(const V& from, V& to, CopyContext& ctx) { V::JsonFields().copy(from, to, ctx); }
};

// The named fields of a class. Fields of a base class may be listed with the base's member
// pointers. Private fields are listed from a static member function of the class itself.
template <class T>
class FieldTable {
 public:
  template <class C, class M>
  requires(std::is_base_of_v<C, T> && !std::is_function_v<M>) FieldTable& field(std::string name, M C::*member) {
    Entry e;
    e.name = std::move(name);
    e.read = [member](const Json& j, T& t, ReadContext& ctx) {
      return FieldCodec<M>::read(j, static_cast<C&>(t).*member, ctx);
    };
    e.write = [member](const T& t, WriteContext& ctx) {
      return FieldCodec<M>::write(static_cast<const C&>(t).*member, ctx);
    };
    e.copy = [member](const T& from, T& to, CopyContext& ctx) {
      FieldCodec<M>::copy(static_cast<const C&>(from).*member, static_cast<C&>(to).*member, ctx);
    };
    return add(std::move(e));
  }

  // A value reached through a getter and a setter (a property); copied by value.
  template <class V>
  FieldTable& property(std::string name, std::function<V(const T&)> get, std::function<void(T&, V)> set) {
    Entry e;
    e.name = std::move(name);
    e.read = [get, set](const Json& j, T& t, ReadContext& ctx) {
      V value = get(t);
      if (!FieldCodec<V>::read(j, value, ctx)) return false;
      set(t, std::move(value));
      return true;
    };
    e.write = [get](const T& t, WriteContext& ctx) { return FieldCodec<V>::write(get(t), ctx); };
    e.copy = [get, set](const T& from, T& to, CopyContext&) { set(to, get(from)); };
    return add(std::move(e));
  }

  // Reads every key of `object` that names a field; any other key, except those in `reserved`,
  // is reported as unknown. False when something was reported.
  bool read(const Json& object, T& target, ReadContext& ctx,
            std::initializer_list<std::string_view> reserved = {}) const {
    const int before = ctx.error_count() + ctx.warning_count();
    for (auto it = object.begin(); it != object.end(); ++it) {
      const std::string& key = it.key();
      if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) continue;
      FieldScope at(ctx, key);
      const Entry* e = find(key);
      if (!e) {
        ctx.warning("no such field" + known_list());
        continue;
      }
      e->read(it.value(), target, ctx);
    }
    return ctx.error_count() + ctx.warning_count() == before;
  }

  void write(const T& source, Json& object, WriteContext& ctx) const {
    for (const auto& e : entries_) {
      FieldScope at(ctx, e.name);
      object[e.name] = e.write(source, ctx);
    }
  }

  void copy(const T& from, T& to, CopyContext& ctx) const {
    for (const auto& e : entries_) e.copy(from, to, ctx);
  }

  bool has(std::string_view name) const { return find(name) != nullptr; }
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string name;
    std::function<bool(const Json&, T&, ReadContext&)> read;
    std::function<Json(const T&, WriteContext&)> write;
    std::function<void(const T&, T&, CopyContext&)> copy;
  };
  FieldTable& add(Entry e) {
    if (has(e.name)) throw std::logic_error("field '" + e.name + "' listed twice");
    entries_.push_back(std::move(e));
    return *this;
  }
  const Entry* find(std::string_view name) const {
    for (const auto& e : entries_) {
      if (e.name == name) return &e;
    }
    return nullptr;
  }
  std::string known_list() const {
    if (entries_.empty()) return " (this type has no fields)";
    std::string out = " (fields: ";
    for (size_t i = 0; i < entries_.size(); ++i) out += (i ? ", " : "") + entries_[i].name;
    return out + ")";
  }
  std::vector<Entry> entries_;
};

}  // namespace engine
