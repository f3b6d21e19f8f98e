// Motion files: the views the controller plays (a motion, a clip, a frame, each keeping its file's
// bytes alive), the check every motion buffer passes before use, and MotionProHelper.Load, which
// finds a motion among the packaged assets by its name.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "ascii/flat_ref.h"
#include "motion_pro_generated.h"

using MotionProRef = kel::ascii::FlatRef<kelgame::configs::MotionPro>;
using ClipProRef = kel::ascii::FlatRef<kelgame::configs::ClipPro>;
using FrameProRef = kel::ascii::FlatRef<kelgame::configs::FramePro>;

class MotionProHelper {
 public:
  // The motion named `name`, over a fresh copy of its file's bytes. A missing file, or bytes that
  // are not a complete motion, give an empty view and the log line "读取异常.....: NAME".
  static MotionProRef Load(std::string_view name);

  // The motion's asset address: "entrance/assets/NAME.bytes" when the name begins with
  // "k4_entrance" (letter case counts), else "ascii/b_motions/NAME.bytes".
  static std::string PathOf(std::string_view name);

  // A motion over a copy of `bytes`; empty (nothing logged) when they fail Verify.
  static MotionProRef FromBytes(std::span<const uint8_t> bytes);
  // True when `bytes` hold a whole motion buffer: every offset, string and vector inside it, so
  // that no reader can step outside the bytes.
  static bool Verify(std::span<const uint8_t> bytes);
};
