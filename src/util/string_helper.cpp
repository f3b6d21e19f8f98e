/*
 * Joins, edits and converts UTF-8 texts. ReplaceEx and ToIntArray go through UTF-16 to count
 * 16-bit units, while Replace works on the bytes directly.
 */
#include "util/string_helper.h"

#include <stdexcept>

#include "engine/base/md5.h"
#include "engine/base/utf.h"

std::string StringHelper::Contact(std::span<const std::optional<std::string>> objects) {
  // The buffer still holds the previous call's text, so it is emptied first; callers get a copy.
  s_CacheStringBuilder.clear();
  for (const auto& o : objects) {
    if (o) s_CacheStringBuilder += *o;
  }
  return s_CacheStringBuilder;
}

std::string StringHelper::ReplaceEx(std::string_view content, int index, std::string_view replace) {
  std::u16string text = engine::utf8_to_utf16(content);
  if (index < 0 || static_cast<size_t>(index) >= text.size()) {
    throw std::out_of_range("ReplaceEx: index " + std::to_string(index) + " is outside a text of " +
                            std::to_string(text.size()) + " characters");
  }
  text.replace(static_cast<size_t>(index), 1, engine::utf8_to_utf16(replace));
  return engine::utf16_to_utf8(text);
}

std::string StringHelper::Replace(std::string_view content, std::string_view orig, std::string_view dest) {
  // An empty text matches everywhere without moving `at` forward, so the loop below would not end.
  if (orig.empty()) throw std::invalid_argument("Replace: the text to replace is empty");
  std::string out;
  out.reserve(content.size());
  size_t at = 0;
  // The search resumes after each hit in `content`, so inserted text is not searched again: "aaa"
  // with "aa" to "b" gives "ba".
  for (size_t hit; (hit = content.find(orig, at)) != std::string_view::npos; at = hit + orig.size()) {
    out.append(content.substr(at, hit - at));
    out.append(dest);
  }
  out.append(content.substr(at));
  return out;
}

std::string StringHelper::ToMD5x2(std::string_view text) { return engine::md5_hex(text); }

std::vector<int32_t> StringHelper::ToIntArray(std::string_view content) {
  const std::u16string text = engine::utf8_to_utf16(content);
  return std::vector<int32_t>(text.begin(), text.end());
}
