// `kel motion build`: art text files and REXPaint images gathered into one motion's art.
#pragma once

#include <string>
#include <vector>

#include "motion/motion_art.h"

namespace kel::motion {

// One input file with the settings in force where it was named on the command line.
struct BuildSource {
  std::string path;  // .xp: a REXPaint image; anything else: art text
  // For images (art text carries its own):
  std::string clip = "Idle";  // the clip its frames join (made when the previous image's differs)
  int32_t delay = 100;
  int32_t pivotX = 0;
  int32_t pivotY = 0;
  std::string event;            // the event of the image's first frame
  bool layersAsFrames = false;  // each layer a frame, instead of the layers drawn over each other
};

struct BuildResult {
  Art art;
  std::string error;  // "FILE:LINE:COL: message" or "FILE: message"; empty on success
};

BuildResult BuildArt(const std::vector<BuildSource>& sources);

bool IsXpPath(const std::string& path);

}  // namespace kel::motion
