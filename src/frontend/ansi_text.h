// Pieces of ANSI escape text shared by the terminal encoder and the .ansi screenshot writer.
#pragma once

#include <cstdint>
#include <string>

namespace kel::frontend {

inline void append_number(std::string& out, unsigned v) {
  char buf[10];
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  while (n) out.push_back(buf[--n]);
}

// "R;G;B" of a 0xRRGGBB colour, as truecolor SGR parameters take it.
inline void append_rgb(std::string& out, uint32_t c) {
  append_number(out, (c >> 16) & 0xFF);
  out.push_back(';');
  append_number(out, (c >> 8) & 0xFF);
  out.push_back(';');
  append_number(out, c & 0xFF);
}

}  // namespace kel::frontend
