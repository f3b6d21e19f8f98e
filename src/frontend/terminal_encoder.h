// Turns frames into terminal output: only the cells that differ from the previous frame, each
// run of them after one cursor move, colours as truecolor SGR only when they change. A frame
// equal to the previous one encodes to nothing at all.
#pragma once

#include <string>

#include "frontend/cell_buffer.h"

namespace kel::frontend {

class TerminalEncoder {
 public:
  // Appends to `out` what turns the screen showing `previous` into `next`. With `full` (or when
  // the sizes differ) the screen is cleared and every cell written.
  static void encode(const CellBuffer& previous, const CellBuffer& next, bool full, std::string& out);
};

}  // namespace kel::frontend
