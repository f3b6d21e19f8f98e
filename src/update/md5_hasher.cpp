/*
 * Keeps one OpenSSL digest context for the object's whole life and restarts it after each digest,
 * so input can follow at once, with an exception raised whenever OpenSSL reports a failure.
 */
#include "update/md5_hasher.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace K4Engine {

Md5Hasher::Md5Hasher() : ctx_(EVP_MD_CTX_new()) {
  if (!ctx_) throw std::runtime_error("MD5: cannot create a digest context");
  Reset();
}

Md5Hasher::~Md5Hasher() { EVP_MD_CTX_free(ctx_); }

void Md5Hasher::Reset() {
  if (EVP_DigestInit_ex(ctx_, EVP_md5(), nullptr) != 1) throw std::runtime_error("MD5: cannot start a digest");
  length_ = 0;
}

void Md5Hasher::Update(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  if (EVP_DigestUpdate(ctx_, bytes.data(), bytes.size()) != 1) throw std::runtime_error("MD5: digest update failed");
  length_ += bytes.size();
}

std::string Md5Hasher::HexDigest() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(ctx_, digest, &size) != 1) throw std::runtime_error("MD5: digest failed");
  // A finished context takes no more input until it is initialised again; this also sets length_
  // back to 0.
  Reset();
  return Hex({digest, size});
}

std::string Md5Hasher::Hex(std::span<const uint8_t> bytes) {
  static const char* kDigits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    // High four bits first: the byte 0x4F becomes "4", then "f".
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

}  // namespace K4Engine
