/*
 * Walks PNG chunks by their stated lengths without decoding them: one function reports a chunk
 * that claims more bytes than remain, the other builds a copy with the zero-length IDAT chunks cut
 * out. Both start after the signature and step by the data length plus the 12-byte frame.
 */
#include "engine/content/png_chunks.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
constexpr size_t kChunkFrame = 12;  // length, type and CRC around the data

uint32_t big_endian32(std::string_view bytes, size_t at) {
  // Each byte goes through unsigned char because a signed 0x89 would widen to 0xFFFFFF89 and spoil
  // the higher bits. The caller makes sure four bytes are there.
  return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

}  // namespace

std::string png_chunk_problem(std::string_view png) {
  if (!png.starts_with(kSignature)) return {};
  size_t at = kSignature.size();
  // A chunk's length and type are enough for the decoder to act on it.
  for (int index = 1; at + 8 <= png.size(); ++index) {
    const uint32_t length = big_endian32(png, at);
    const size_t left = png.size() - at;
    // Added in 64 bits: with a 32-bit size_t, 0xFFFFFFFF + 12 would wrap to 11 and pass.
    if (uint64_t{length} + kChunkFrame > left) {
      const size_t data_left = left > kChunkFrame ? left - kChunkFrame : 0;
      return "chunk " + std::to_string(index) + " states " + std::to_string(length) + " bytes, more than the " +
             std::to_string(data_left) + " left in the file";
    }
    if (png.substr(at + 4, 4) == "IEND") break;
    at += kChunkFrame + length;
  }
  return {};
}

std::optional<std::string> without_empty_data_chunks(std::string_view png) {
  if (!png.starts_with(kSignature)) return std::nullopt;
  std::vector<size_t> empty;  // offsets of the chunks to drop
  size_t at = kSignature.size();
  while (at + kChunkFrame <= png.size()) {
    const uint32_t length = big_endian32(png, at);
    // The loop condition keeps this subtraction from wrapping below zero.
    if (length > png.size() - at - kChunkFrame) break;
    if (length == 0 && png.substr(at + 4, 4) == "IDAT") empty.push_back(at);
    at += kChunkFrame + length;
  }
  if (empty.empty()) return std::nullopt;
  std::string out;
  out.reserve(png.size() - empty.size() * kChunkFrame);
  size_t from = 0;
  for (size_t chunk : empty) {
    // Copies the stretch between two dropped chunks: for one at offset 33, bytes 0 to 32 are
    // copied and copying resumes at 45.
    out.append(png.substr(from, chunk - from));
    from = chunk + kChunkFrame;
  }
  out.append(png.substr(from));
  return out;
}

}  // namespace engine
