// libFuzzer harness: arbitrary bytes decoded as a material (.mat JSON).
#include "decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kel::fuzz::decode_as("x.mat", data, size);
  return 0;
}
