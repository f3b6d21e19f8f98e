// Names of enumeration values, for reading and writing enumeration fields by name. A type opts
// in by specialising EnumNames:
//
//   template <> struct engine::EnumNames<E_BuildType> {
//     static constexpr std::string_view type_name = "E_BuildType";  // optional, for messages
//     static constexpr engine::EnumName<E_BuildType> values[] = {{"Release", E_BuildType::Release}, ...};
//   };
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

template <class E>
struct EnumName {
  std::string_view name;
  E value;
};

template <class E>
struct EnumNames;  // specialise with `static constexpr EnumName<E> values[]`

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
  EnumNames<E>::values;
};

template <NamedEnum E>
std::optional<E> enum_from_name(std::string_view name) {
  for (const auto& v : EnumNames<E>::values) {
    if (v.name == name) return v.value;
  }
  return std::nullopt;
}

// The value's name; empty for a value the table does not name.
template <NamedEnum E>
std::string_view enum_name(E value) {
  for (const auto& v : EnumNames<E>::values) {
    if (v.value == value) return v.name;
  }
  return {};
}

// The enumeration's own name, when its table gives one.
template <NamedEnum E>
constexpr std::string_view enum_type_name() {
  if constexpr (requires { EnumNames<E>::type_name; }) {
    return EnumNames<E>::type_name;
  } else {
    return "enum";
  }
}

// "Release, Debug": the names, for messages.
template <NamedEnum E>
std::string enum_name_list() {
  std::string out;
  for (const auto& v : EnumNames<E>::values) {
    if (!out.empty()) out += ", ";
    out += v.name;
  }
  return out;
}

}  // namespace engine
