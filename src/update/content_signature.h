// Ed25519 signatures (libsodium) of the content server's version file. The public key and the
// signature are hex text: 64 and 128 digits, surrounding white space allowed.
#pragma once

#include <string>
#include <string_view>

namespace kel::update {

class ContentSignature {
 public:
  // True when `signatureHex` is a valid detached signature of `message` by `publicKeyHex`.
  // A malformed key or signature is false.
  static bool Verify(std::string_view message, const std::string& signatureHex, const std::string& publicKeyHex);
};

}  // namespace kel::update
