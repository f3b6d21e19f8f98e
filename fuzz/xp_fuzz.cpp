// libFuzzer harness: a REXPaint image (.xp) through the motion tool's reader. Raw bytes are read
// as the decompressed image; bytes that start like gzip also go through a real file as
// `kel motion build` reads one. The layers read are merged and written as a motion.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "motion/motion_writer.h"
#include "motion/xp_reader.h"

namespace {

void use(const kel::motion::XpImage& image) {
  if (image.layers.empty()) {
    if (image.error.empty()) __builtin_trap();  // neither layers nor a reason
    return;
  }
  kel::motion::Art art;
  art.clips.push_back({"Idle", image.layers});
  art.clips.push_back({"Merged", {kel::motion::MergeLayers(image.layers)}});
  (void)kel::motion::WriteMotion(art);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  use(kel::motion::ParseXp(std::vector<unsigned char>(data, data + size)));
  if (size >= 2 && data[0] == 0x1f && data[1] == 0x8b) {
    static const std::string path = "/tmp/kel-xp-fuzz-" + std::to_string(getpid()) + ".xp";
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    use(kel::motion::ReadXp(path));
  }
  return 0;
}
