// Small string operations shared by the host and the scripts: concatenation that skips nulls,
// numbered-placeholder formatting, replacement, MD5 and 16-bit character codes. Positions and
// codes count UTF-16 code units, as the scripts' text functions do; texts are UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "util/format.h"

class StringHelper {
 public:
  // The text forms of all non-null arguments, one after the other. An empty optional, a null
  // pointer or nullptr counts as null. Built in one shared buffer: main thread only.
  template <class... Args>
  requires(!(sizeof...(Args) == 1 && (std::is_convertible_v<const Args&, std::span<const std::optional<std::string>>> &&
                                      ...))) static std::string Contact(const Args&... objects) {
    s_CacheStringBuilder.clear();
    (append(objects), ...);
    return s_CacheStringBuilder;
  }
  // The same for a list of values (the scripts' form).
  static std::string Contact(std::span<const std::optional<std::string>> objects);

  // `input` with "{0}", "{1}" ... filled from the arguments.
  template <class... Args>
  static std::string Format(std::string_view input, const Args&... strs) {
    return kel::util::Format(input, strs...);
  }
  template <class... Args>
  static std::string Fmt(std::string_view input, const Args&... strs) {
    return kel::util::Format(input, strs...);
  }
  static std::string FormatArray(std::string_view input, std::span<const std::string> array) {
    return kel::util::FormatArgs(input, array);
  }

  // `content` with the one character at `index` replaced by `replace`. Throws std::out_of_range
  // when `index` is not a character of `content`.
  static std::string ReplaceEx(std::string_view content, int index, std::string_view replace);
  // Every occurrence of `orig` replaced by `dest`. Throws std::invalid_argument for an empty
  // `orig`.
  static std::string Replace(std::string_view content, std::string_view orig, std::string_view dest);
  // MD5 of the text's UTF-8 bytes as 32 lower-case hex digits.
  static std::string ToMD5x2(std::string_view text);
  // The code of each 16-bit character of `content`.
  static std::vector<int32_t> ToIntArray(std::string_view content);

 private:
  static inline std::string s_CacheStringBuilder;

  template <class T>
  static void append(const T& value) {
    if constexpr (std::is_same_v<T, std::nullptr_t>) {
      return;
    } else if constexpr (requires {
                           value.has_value();
                           *value;
                         }) {
      if (value.has_value()) append(*value);
    } else if constexpr (std::is_pointer_v<T> && !std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>) {
      if (value) append(*value);
    } else {
      s_CacheStringBuilder += kel::util::ToText(value);
    }
  }
};
