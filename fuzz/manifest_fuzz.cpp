// libFuzzer harness: arbitrary bytes decoded as a bundle manifest.
#include "decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kel::fuzz::decode_as("AssetBundleManifest", data, size);
  return 0;
}
