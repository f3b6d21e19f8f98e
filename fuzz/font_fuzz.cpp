// libFuzzer harness: arbitrary bytes decoded as a font (.asset JSON with its glyph table).
#include "decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kel::fuzz::decode_as("x.asset", data, size);
  return 0;
}
