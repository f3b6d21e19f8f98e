// Ed25519 signatures of the version file. Keys and signatures are stored as lower-case hex text:
// a secret key file holds 128 hex digits (libsodium's 64-byte secret key), a public key file 64,
// and "AssetsVersion.json.sig" the 128 hex digits of the detached signature.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kel::pack {

struct KeyPair {
  std::string secret_hex;
  std::string public_hex;
};

KeyPair generate_key_pair();
// The public half of a secret key in hex; throws std::runtime_error for a malformed key.
std::string public_key_of(const std::string& secret_hex);
// Signs `message` with a secret key in hex; throws std::runtime_error for a malformed key.
std::string sign_hex(std::span<const uint8_t> message, const std::string& secret_hex);
// True when `signature_hex` is a valid signature of `message` by `public_hex`.
bool verify_hex(std::span<const uint8_t> message, const std::string& signature_hex, const std::string& public_hex);

// Hex text to bytes; nullopt unless it is exactly `size` bytes of hex digits (surrounding
// whitespace allowed).
std::optional<std::vector<uint8_t>> from_hex(const std::string& text, size_t size);

}  // namespace kel::pack
