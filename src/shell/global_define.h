// A few process-wide constants.
#pragma once

#include "engine/math.h"

class GlobalDefine {
 public:
  // The stored-settings key that marks the packaged assets as copied.
  static constexpr const char* LS_ASSET_COPIED = "LS_ASSETCOPIED";
  static constexpr char16_t STR_TAB = 9;
  static constexpr const char* STR_LINEND = "\r\n";
  // Where pooled objects are parked.
  static constexpr engine::Vector3 Special_Far_Pos{100000, 100000, 100000};
};
