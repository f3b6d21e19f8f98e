// The plain-text art format of `kel motion build` (docs/motion-art.md): palette lines, clips,
// frames, glyph rows between bars and colour-key rows between colons. Errors name the line and
// the column (both from 1, columns in characters) of what is wrong.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "motion/motion_art.h"

namespace kel::motion {

struct ArtError {
  int line = 0;
  int column = 0;
  std::string message;
};

struct ArtParse {
  Art art;
  std::optional<ArtError> error;  // set: the art is incomplete and must not be used
};

ArtParse ParseArtText(std::string_view text);

// True when `text` is a JSON object whose "action" is an integer that fits 32 bits: the frame
// events the player acts on.
bool IsUsableFrameEvent(std::string_view text);

}  // namespace kel::motion
