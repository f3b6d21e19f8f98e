// libFuzzer harness for the terminal's input byte stream: the input's first byte picks where the
// rest is cut into feeds (keys, escape sequences and SGR mouse reports may arrive split anywhere),
// with idle polls between them. Every event must be well formed: a mouse cell is never negative.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "frontend/terminal_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t step = 1 + data[0] % 16;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  kel::frontend::TerminalInputParser parser;
  std::vector<kel::frontend::TerminalEvent> events;
  for (size_t at = 0; at < bytes.size(); at += step) {
    parser.feed(bytes.substr(at, step), events);
    if ((at / step) % 3 == 2) parser.idle(events);
  }
  parser.idle(events);
  parser.idle(events);
  for (const auto& e : events) {
    if (e.kind == kel::frontend::TerminalEvent::Kind::Mouse && (e.column < 0 || e.row < 0)) __builtin_trap();
  }
  return 0;
}
