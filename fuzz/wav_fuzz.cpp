// libFuzzer harness: arbitrary bytes decoded as a WAV audio clip through libsndfile.
#include "decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kel::fuzz::decode_as("x.wav", data, size);
  return 0;
}
