// libFuzzer harness: arbitrary bytes decoded as a PNG image through stb_image (dimensions checked before the pixels are
// made).
#include "decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kel::fuzz::decode_as("x.png", data, size);
  return 0;
}
