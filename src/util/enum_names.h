// Names of enumeration values, for everything that reads or shows enumerations by name (the
// script bindings, the JSON readers, enumeration parsing). An enumeration takes part by
// specialising EnumNames:
//
//   template <> struct K4Engine::EnumNames<UIPanelConfig::E_PanelType> {
//     static constexpr std::string_view type_name = "E_PanelType";
//     static constexpr std::array<K4Engine::EnumEntry, 2> entries{{{"Normal", 0}, {"Modal", 1}}};
//   };
//
// `entries` lists every declared value in declaration order (aliases included).
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

namespace K4Engine {

struct EnumEntry {
  std::string_view name;
  int64_t value;
};

template <class E>
struct EnumNames;  // specialised per enumeration

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
  { EnumNames<E>::type_name } -> std::convertible_to<std::string_view>;
  EnumNames<E>::entries;
};

// An enumeration's table seen without its type: what code that gets the type at run time
// (a script asking to parse a value) works with.
struct EnumInfo {
  std::string_view name;
  std::span<const EnumEntry> entries;

  // The first entry named `name` (exactly, or ignoring ASCII case), if any.
  std::optional<int64_t> ValueOf(std::string_view name, bool ignoreCase = false) const {
    for (const auto& e : entries) {
      if (ignoreCase ? equals_ignore_case(e.name, name) : e.name == name) return e.value;
    }
    return std::nullopt;
  }
  // The name of the first entry with `value`, if any.
  std::optional<std::string_view> NameOf(int64_t value) const {
    for (const auto& e : entries) {
      if (e.value == value) return e.name;
    }
    return std::nullopt;
  }

  static bool equals_ignore_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      char x = a[i], y = b[i];
      if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
      if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
      if (x != y) return false;
    }
    return true;
  }
};

template <NamedEnum E>
const EnumInfo& enum_info() {
  static const EnumInfo info{EnumNames<E>::type_name,
                             std::span<const EnumEntry>(EnumNames<E>::entries.data(), EnumNames<E>::entries.size())};
  return info;
}

template <NamedEnum E>
std::optional<std::string_view> EnumName(E value) {
  return enum_info<E>().NameOf(static_cast<int64_t>(value));
}

template <NamedEnum E>
std::optional<E> EnumFromName(std::string_view name, bool ignoreCase = false) {
  if (auto v = enum_info<E>().ValueOf(name, ignoreCase)) return static_cast<E>(*v);
  return std::nullopt;
}

}  // namespace K4Engine
