// Enumerations seen at run time, by their table of value names (engine::EnumNames): what code
// that gets the type only at run time (a script asking to parse a value, QNCommon.EnumParse)
// works with.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/base/enum_names.h"
#include "engine/base/strings.h"

namespace kel::util {

struct EnumEntry {
  std::string_view name;
  int64_t value;
};

// An enumeration's table seen without its type: what code that gets the type at run time
// (a script asking to parse a value) works with.
struct EnumInfo {
  std::string_view name;
  std::span<const EnumEntry> entries;

  // The first entry named `name` (exactly, or ignoring ASCII case), if any.
  std::optional<int64_t> ValueOf(std::string_view name, bool ignoreCase = false) const {
    for (const auto& e : entries) {
      if (ignoreCase ? engine::ascii_iequals(e.name, name) : e.name == name) return e.value;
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
};

// The run-time view of an enumeration's engine::EnumNames table.
template <engine::NamedEnum E>
const EnumInfo& enum_info() {
  static const std::vector<EnumEntry> entries = [] {
    std::vector<EnumEntry> out;
    for (const auto& v : engine::EnumNames<E>::values) out.push_back({v.name, static_cast<int64_t>(v.value)});
    return out;
  }();
  static const EnumInfo info{engine::enum_type_name<E>(), entries};
  return info;
}

template <engine::NamedEnum E>
std::optional<std::string_view> EnumName(E value) {
  return enum_info<E>().NameOf(static_cast<int64_t>(value));
}

template <engine::NamedEnum E>
std::optional<E> EnumFromName(std::string_view name, bool ignoreCase = false) {
  if (auto v = enum_info<E>().ValueOf(name, ignoreCase)) return static_cast<E>(*v);
  return std::nullopt;
}

}  // namespace kel::util
