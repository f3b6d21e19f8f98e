// The answer's "Content-Range: bytes FIRST-LAST/TOTAL" header, as the resuming downloads read it
// to see whether a 206 body continues the temporary file.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kel::update {

struct ContentRange {
  int64_t first = -1;  // -1 for "bytes */TOTAL" (a 416's form)
  int64_t total = -1;  // -1 for an unknown total ("/*")
};

// FIRST and TOTAL of the header; nullopt when it is empty or malformed.
std::optional<ContentRange> ParseContentRange(std::string_view header);

}  // namespace kel::update
