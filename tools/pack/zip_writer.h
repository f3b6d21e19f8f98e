// Writes a zip archive whose bytes depend only on its entries: entries sorted by name, one
// fixed time stamp, fixed attributes, deflate at a fixed level.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kel::pack {

using Entries = std::map<std::string, std::vector<uint8_t>>;  // sorted by name

// Throws std::runtime_error naming the archive when it cannot be written.
void write_zip(const std::string& path, const Entries& entries);

}  // namespace kel::pack
