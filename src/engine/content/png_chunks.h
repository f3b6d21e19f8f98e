// PNG chunk-level checks and clean-up before stb_image reads a file. stb_image grows its buffer
// to a data chunk's stated length before it reads the chunk, so a few bytes that state 2 GB
// allocate 2 GB: chunks that run past the end of the file are refused first. A first IDAT chunk
// of no bytes makes stb_image copy zero bytes into a buffer it has not allocated yet (memcpy to a
// null pointer, undefined behaviour); an empty IDAT carries no data, so such chunks are dropped.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Why the chunks of `png` cannot be read (one states more bytes than the file has left), or empty.
// Bytes that are no PNG are left to the decoder.
std::string png_chunk_problem(std::string_view png);

// `png` without its zero-length IDAT chunks; nothing when it has none (or is no PNG), so the
// common file is read in place. Chunks after one whose length runs past the end are left as they
// are for the decoder to refuse.
std::optional<std::string> without_empty_data_chunks(std::string_view png);

}  // namespace engine
