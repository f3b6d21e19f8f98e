/*
 * Makes, uses and checks Ed25519 keys through libsodium, with hex text at the interface and raw
 * bytes inside. from_hex decodes the keys and signatures that come in, and engine::to_hex encodes
 * what goes out. Signing and deriving a public key throw on a malformed key, while verifying
 * answers false.
 */
#include "pack/signing.h"

#include <sodium.h>

#include <stdexcept>

#include "engine/base/strings.h"

namespace kel::pack {

namespace {
void init_sodium() {
  // sodium_init returns 1 when the library is already initialised, so repeated calls are fine and
  // just a negative result is a failure.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}
}  // namespace

std::optional<std::vector<uint8_t>> from_hex(const std::string& text, size_t size) {
  const std::string_view t = engine::trim(text);
  if (t.empty()) return std::nullopt;
  // This keeps the index 2 * i + 1 below in range: for size 32 the trimmed text must have exactly
  // 64 characters.
  if (t.size() != size * 2) return std::nullopt;
  std::vector<uint8_t> out(size);
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (size_t i = 0; i < size; ++i) {
    int hi = nibble(t[2 * i]), lo = nibble(t[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // "3f" gives hi 3 and lo 15, so the byte is 3 * 16 + 15 = 63.
    out[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  return out;
}

KeyPair generate_key_pair() {
  init_sodium();
  uint8_t pk[crypto_sign_PUBLICKEYBYTES];
  uint8_t sk[crypto_sign_SECRETKEYBYTES];
  crypto_sign_keypair(pk, sk);
  KeyPair pair{engine::to_hex(sk), engine::to_hex(pk)};
  sodium_memzero(sk, sizeof sk);
  return pair;
}

std::string public_key_of(const std::string& secret_hex) {
  init_sodium();
  auto sk = from_hex(secret_hex, crypto_sign_SECRETKEYBYTES);
  if (!sk)
    throw std::runtime_error("the secret key must be " + std::to_string(crypto_sign_SECRETKEYBYTES * 2) +
                             " hex digits");
  uint8_t pk[crypto_sign_PUBLICKEYBYTES];
  // libsodium's secret key is the 32-byte seed followed by the 32-byte public key, so this copies
  // out the second half.
  crypto_sign_ed25519_sk_to_pk(pk, sk->data());
  sodium_memzero(sk->data(), sk->size());
  return engine::to_hex(pk);
}

std::string sign_hex(std::span<const uint8_t> message, const std::string& secret_hex) {
  init_sodium();
  auto sk = from_hex(secret_hex, crypto_sign_SECRETKEYBYTES);
  if (!sk)
    throw std::runtime_error("the secret key must be " + std::to_string(crypto_sign_SECRETKEYBYTES * 2) +
                             " hex digits");
  uint8_t sig[crypto_sign_BYTES];
  crypto_sign_detached(sig, nullptr, message.data(), message.size(), sk->data());
  sodium_memzero(sk->data(), sk->size());
  return engine::to_hex(sig);
}

bool verify_hex(std::span<const uint8_t> message, const std::string& signature_hex, const std::string& public_hex) {
  init_sodium();
  auto pk = from_hex(public_hex, crypto_sign_PUBLICKEYBYTES);
  auto sig = from_hex(signature_hex, crypto_sign_BYTES);
  // Malformed hex gives the same answer as a signature that does not match.
  if (!pk || !sig) return false;
  return crypto_sign_verify_detached(sig->data(), message.data(), message.size(), pk->data()) == 0;
}

}  // namespace kel::pack
