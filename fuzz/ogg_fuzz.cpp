// libFuzzer harness: arbitrary bytes decoded as a Ogg Vorbis audio clip through libsndfile.
#include "decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kel::fuzz::decode_as("x.ogg", data, size);
  return 0;
}
