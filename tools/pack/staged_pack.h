// Packing over a package that may be in use (kel run SOURCE's cache, re-packed while the game
// runs): the new package is built in a folder beside it and swapped in only when complete, so a
// pack that fails leaves the old package whole and a running game goes on reading it.
#pragma once

#include "pack/packer.h"

namespace kel::pack {

// As pack(), into options.output + ".next", then renamed over options.output. Throws PackError
// (the old package untouched) when the source does not pack; refuses an output folder that
// holds something other than a package, as pack() does.
PackResult pack_replacing(const PackOptions& options);

}  // namespace kel::pack
