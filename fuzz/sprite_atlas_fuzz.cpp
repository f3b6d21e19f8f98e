// libFuzzer harness: arbitrary bytes decoded as a sprite atlas (.spriteatlas JSON).
#include "decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kel::fuzz::decode_as("x.spriteatlas", data, size);
  return 0;
}
