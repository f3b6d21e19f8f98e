/*
 * Copies well-formed text unchanged and walks it sequence by sequence only when the check fails.
 * scan is the shared step: checking, counting and decoding advance by the length it returns.
 * Counting and decoding both go through transcode, so GetByteCount agrees with the size of what
 * GetBytes returns.
 */
#include "net/utf8_encoding.h"

#include <cstring>

namespace QNBasicProtocolPack {

namespace {

// Length of the sequence starting at `i` when it is well-formed (`ok` set), else the length of
// its maximal ill-formed subpart (at least 1), which is replaced as a whole.
std::size_t scan(const unsigned char* s, std::size_t size, std::size_t i, bool& ok) {
  const unsigned char lead = s[i];
  ok = true;
  if (lead < 0x80) return 1;
  std::size_t need;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 3;
    // After E0, a second byte below A0 would be an overlong form; after ED, one above 9F would
    // encode a surrogate, D800..DFFF.
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 4;
    // After F0, a second byte below 90 would be overlong; after F4, one above 8F would exceed
    // U+10FFFF.
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    // Continuation bytes, C0, C1 and F5..FF cannot start a sequence and are replaced singly.
    ok = false;
    return 1;
  }
  std::size_t k = 1;
  for (; k < need; ++k) {
    if (i + k >= size) break;
    const unsigned char c = s[i + k];
    const unsigned char min = k == 1 ? lo : 0x80;
    const unsigned char max = k == 1 ? hi : 0xBF;
    if (c < min || c > max) break;
  }
  // For E2 82 41, k stops at 2: those two bytes become one replacement, and 41 is scanned afresh.
  if (k == need) return need;
  ok = false;
  return k;
}

template <class Out>
void transcode(const unsigned char* s, std::size_t size, Out&& out) {
  std::size_t i = 0;
  while (i < size) {
    bool ok;
    const std::size_t n = scan(s, size, i, ok);
    if (ok)
      out(std::string_view(reinterpret_cast<const char*>(s + i), n));
    else
      out(QNUtf8Encoding::kReplacement);
    i += n;
  }
}

bool valid(const unsigned char* s, std::size_t size) {
  std::size_t i = 0;
  while (i < size) {
    // ASCII runs are the common case: skip them eight bytes at a time.
    while (i + 8 <= size) {
      std::uint64_t word;
      std::memcpy(&word, s + i, 8);
      // A set high bit in any of the eight bytes ends the skipping; the mask is the same for each
      // byte, so byte order does not matter.
      if (word & 0x8080808080808080ull) break;
      i += 8;
    }
    // The skipping may have used up the text, and scan reads its first byte without a bounds
    // check.
    if (i >= size) break;
    bool ok;
    const std::size_t n = scan(s, size, i, ok);
    if (!ok) return false;
    i += n;
  }
  return true;
}

std::string decode(const unsigned char* s, std::size_t size) {
  if (valid(s, size)) return std::string(reinterpret_cast<const char*>(s), size);
  std::string out;
  out.reserve(size + 8);
  transcode(s, size, [&](std::string_view piece) { out.append(piece); });
  return out;
}

const unsigned char* bytes_of(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

}  // namespace

bool QNUtf8Encoding::IsValid(std::string_view text) { return valid(bytes_of(text), text.size()); }

std::size_t QNUtf8Encoding::GetByteCount(std::string_view text) const {
  if (IsValid(text)) return text.size();
  std::size_t count = 0;
  transcode(bytes_of(text), text.size(), [&](std::string_view piece) { count += piece.size(); });
  return count;
}

std::string QNUtf8Encoding::GetBytes(std::string_view text) const { return decode(bytes_of(text), text.size()); }

std::string QNUtf8Encoding::GetString(std::span<const std::uint8_t> bytes) const {
  return decode(bytes.data(), bytes.size());
}

}  // namespace QNBasicProtocolPack
