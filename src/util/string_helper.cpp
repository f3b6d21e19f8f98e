/*
 * Carries out the text operations that do more than forward to the formatter. ReplaceEx and
 * ToIntArray go through UTF-16, so an index or a code means one 16-bit unit, while Replace and
 * ToMD5x2 work on the UTF-8 bytes as they are. Contact fills the same static buffer as the
 * header's template form and returns a copy of it.
 */
#include "util/string_helper.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

#include "util/utf16.h"

std::string StringHelper::Contact(std::span<const std::optional<std::string>> objects) {
  s_CacheStringBuilder.clear();
  for (const auto& o : objects) {
    if (o) s_CacheStringBuilder += *o;
  }
  return s_CacheStringBuilder;
}

std::string StringHelper::ReplaceEx(std::string_view content, int index, std::string_view replace) {
  std::u16string text = K4Engine::Utf8ToUtf16(content);
  if (index < 0 || static_cast<size_t>(index) >= text.size()) {
    throw std::out_of_range("ReplaceEx: index " + std::to_string(index) + " is outside a text of " +
                            std::to_string(text.size()) + " characters");
  }
  // Replaces one unit, not one code point: hitting half of a surrogate pair leaves the other half
  // alone, and the way back turns that into U+FFFD.
  text.replace(static_cast<size_t>(index), 1, K4Engine::Utf8ToUtf16(replace));
  return K4Engine::Utf16ToUtf8(text);
}

std::string StringHelper::Replace(std::string_view content, std::string_view orig, std::string_view dest) {
  // An empty text would match at `at` without moving it, and the loop would never end.
  if (orig.empty()) throw std::invalid_argument("Replace: the text to replace is empty");
  std::string out;
  out.reserve(content.size());
  size_t at = 0;
  // Resumes after the match, so inserted text is not searched again: "aaa" with "aa" replaced by
  // "b" gives "ba".
  for (size_t hit; (hit = content.find(orig, at)) != std::string_view::npos; at = hit + orig.size()) {
    out.append(content.substr(at, hit - at));
    out.append(dest);
  }
  out.append(content.substr(at));
  return out;
}

std::string StringHelper::ToMD5x2(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), text.data(), text.size()) != 1 ||
      EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) {
    throw std::runtime_error("ToMD5x2: the MD5 digest failed");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 0xF]);
  }
  return out;
}

std::vector<int32_t> StringHelper::ToIntArray(std::string_view content) {
  const std::u16string text = K4Engine::Utf8ToUtf16(content);
  return std::vector<int32_t>(text.begin(), text.end());
}
