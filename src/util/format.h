// Numbered-placeholder formatting: "{0} of {1}" filled from a list of texts. "{{" and "}}" stand
// for single braces; a placeholder whose number has no argument is left as it stands.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kel::util {

std::string FormatArgs(std::string_view format, std::span<const std::string> args);

// The text form of a value as the log and the string helpers print it.
inline std::string ToText(const std::string& s) { return s; }
inline std::string ToText(std::string_view s) { return std::string(s); }
inline std::string ToText(const char* s) { return s ? s : ""; }
inline std::string ToText(bool b) { return b ? "True" : "False"; }
inline std::string ToText(char c) { return std::string(1, c); }
template <class T>
requires std::integral<T> std::string ToText(T v) { return std::to_string(v); }
std::string ToText(double v);
inline std::string ToText(float v) { return ToText(static_cast<double>(v)); }

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
  const std::vector<std::string> texts{ToText(args)...};
  return FormatArgs(format, texts);
}

}  // namespace kel::util
