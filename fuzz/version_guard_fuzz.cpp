// libFuzzer harness for what a remote version file brings besides its JSON: relative paths
// through the path guard (a path it accepts must join inside the root), the resuming download's
// Content-Range header, and a signature check of the file with a key and a signature cut from
// the input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "update/content_range.h"
#include "update/content_signature.h"
#include "update/relative_path_guard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  using kel::update::RelativePathGuard;
  if (RelativePathGuard::Problem(text).empty()) {
    const auto joined = RelativePathGuard::JoinInside("/nonexistent-fuzz-root", text);
    if (joined && joined->rfind("/nonexistent-fuzz-root/", 0) != 0) __builtin_trap();
  }
  (void)RelativePathGuard::EncodeForUrl(text);
  if (auto range = kel::update::ParseContentRange(text)) {
    if (range->total >= 0 && range->first > range->total) __builtin_trap();
  }
  // message | signature | key, cut at the first two '|'.
  const size_t a = text.find('|');
  const size_t b = a == std::string::npos ? a : text.find('|', a + 1);
  if (b != std::string::npos) {
    (void)kel::update::ContentSignature::Verify(std::string_view(text).substr(0, a), text.substr(a + 1, b - a - 1),
                                                text.substr(b + 1));
  }
  return 0;
}
