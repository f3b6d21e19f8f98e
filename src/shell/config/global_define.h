// Process-wide constants.
#pragma once

#include <string_view>

#include "engine/base/math.h"

class GlobalDefine {
 public:
  // A key name of the stored settings.
  static constexpr std::string_view LS_ASSET_COPIED = "LS_ASSETCOPIED";
  static constexpr char16_t STR_TAB = 9;
  static constexpr std::string_view STR_LINEND = "\r\n";
  // Where pooled objects are parked while they wait for reuse.
  static constexpr engine::Vector3 Special_Far_Pos{100000, 100000, 100000};
};
