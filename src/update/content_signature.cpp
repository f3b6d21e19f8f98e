/*
 * Checks a detached signature over a message, with key and signature given as hex. Both are
 * decoded to their exact byte lengths first, and any failure on the way gives false.
 */
#include "update/content_signature.h"

#include <sodium.h>

#include <optional>
#include <vector>

#include "engine/base/strings.h"

namespace kel::update {

namespace {
std::optional<std::vector<unsigned char>> from_hex(const std::string& text, size_t bytes) {
  const std::string_view t = engine::trim(text);
  if (t.empty()) return std::nullopt;
  // Two digits per byte: a 32-byte key needs 64.
  if (t.size() != bytes * 2) return std::nullopt;
  std::vector<unsigned char> out(bytes);
  size_t written = 0;
  // Without an end pointer, sodium_hex2bin fails at the first character that is no hex digit.
  if (sodium_hex2bin(out.data(), out.size(), t.data(), t.size(), nullptr, &written, nullptr) != 0 || written != bytes) {
    return std::nullopt;
  }
  return out;
}
}  // namespace

bool ContentSignature::Verify(std::string_view message, const std::string& signatureHex,
                              const std::string& publicKeyHex) {
  // Repeated calls are fine: libsodium returns 1 when already initialised, and only a negative
  // value is a failure.
  if (sodium_init() < 0) return false;
  auto key = from_hex(publicKeyHex, crypto_sign_PUBLICKEYBYTES);
  auto sig = from_hex(signatureHex, crypto_sign_BYTES);
  if (!key || !sig) return false;
  return crypto_sign_verify_detached(sig->data(), reinterpret_cast<const unsigned char*>(message.data()),
                                     message.size(), key->data()) == 0;
}

}  // namespace kel::update
