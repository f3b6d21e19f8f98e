/*
 * Computes MD5 digests incrementally, in one call, or over a file through the incremental hasher.
 * The hasher owns an OpenSSL context that has to be started before bytes go in and again after
 * each final step; Reset does this, so the object can take input right after construction and
 * after HexDigest.
 */
#include "engine/base/md5.h"

#include <openssl/evp.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "engine/base/strings.h"

namespace engine {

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
  // An empty span may hold a null pointer, so it is not passed on.
  if (bytes.empty()) return;
  if (EVP_DigestUpdate(ctx_, bytes.data(), bytes.size()) != 1) throw std::runtime_error("MD5: digest update failed");
  length_ += bytes.size();
}

std::string Md5Hasher::HexDigest() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(ctx_, digest, &size) != 1) throw std::runtime_error("MD5: digest failed");
  // This also sets length_ back to 0, so length() has to be read before the digest is taken.
  Reset();
  return to_hex({digest, size});
}

std::string md5_hex(std::span<const uint8_t> bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr) != 1) {
    throw std::runtime_error("MD5: digest failed");
  }
  return to_hex({digest, size});
}

std::optional<std::string> md5_hex_of_file(const std::string& path) {
  std::error_code ec;
  // With an error_code, a failed status query returns false instead of throwing, so it ends in
  // nullopt too.
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "rb"));
  if (!file) throw std::runtime_error("cannot read '" + path + "'");
  Md5Hasher md5;
  uint8_t block[64 * 1024];
  size_t n = 0;
  while ((n = std::fread(block, 1, sizeof block, file.get())) > 0) md5.Update({block, n});
  // fread returns 0 at the end of the file and on an error alike; without this test a partly read
  // file would get a digest.
  if (std::ferror(file.get())) throw std::runtime_error("cannot read '" + path + "'");
  return md5.HexDigest();
}

}  // namespace engine
