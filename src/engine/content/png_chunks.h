// PNG chunk-level clean-up before stb_image reads a file. A first IDAT chunk of no bytes makes
// stb_image copy zero bytes into a buffer it has not allocated yet (memcpy to a null pointer,
// undefined behaviour); an empty IDAT carries no data, so dropping such chunks keeps the image.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// `png` without its zero-length IDAT chunks; nothing when it has none (or is no PNG), so the
// common file is read in place. Chunks after one whose length runs past the end are left as they
// are for the decoder to refuse.
std::optional<std::string> without_empty_data_chunks(std::string_view png);

}  // namespace engine
