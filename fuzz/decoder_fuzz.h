// What the per-decoder harnesses share: raw bytes handed to the asset decoder that a file of the
// given name reaches (decode_asset picks it by the extension), with the log silenced. A decoder
// may refuse the bytes with an error; it must not crash, leak or hit undefined behaviour.
//
// Built with clang only, on request (see fuzz/CMakeLists.txt); CI replays the seeds in
// fuzz/corpus/NAME. A run by hand:
//   cmake --build build-fuzz --target png_fuzz
//   mkdir -p build-fuzz/corpus/png
//   build-fuzz/fuzz/png_fuzz -max_len=65536 build-fuzz/corpus/png fuzz/corpus/png
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/logger.h"
#include "engine/content/asset_types.h"

namespace kel::fuzz {

inline void quiet_log() {
  static const bool quiet = [] {
    engine::log().set_console(nullptr);
    return true;
  }();
  (void)quiet;
}

inline void decode_as(const char* file_name, const uint8_t* data, size_t size) {
  quiet_log();
  auto decoded = engine::decode_asset(file_name, std::string(reinterpret_cast<const char*>(data), size), file_name);
  if (decoded.asset) (void)decoded.asset->name();
}

}  // namespace kel::fuzz
