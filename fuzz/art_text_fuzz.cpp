// libFuzzer harness: art text (the motion tool's plain-text art) through its parser. Art that
// parses is written as a motion, summarised, and printed as art text again, which must parse:
// the printed form is the one `kel motion show` promises builds again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "motion/art_text.h"
#include "motion/motion_text.h"
#include "motion/motion_writer.h"

namespace {

// Frames this large are noted in a comment instead of printed.
bool printable(const kel::motion::Art& art) {
  for (const auto& clip : art.clips)
    for (const auto& frame : clip.frames) {
      const auto box = kel::motion::BoxOf(frame);
      if (box.width > 1024 || box.height > 1024) return false;
    }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = kel::motion::ParseArtText(text);
  if (parsed.error) return 0;
  (void)kel::motion::WriteMotion(parsed.art);
  (void)kel::motion::ArtSummary(parsed.art);
  const std::string printed = kel::motion::ArtAsText(parsed.art);
  if (printable(parsed.art) && kel::motion::ParseArtText(printed).error) __builtin_trap();
  return 0;
}
