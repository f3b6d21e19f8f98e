// The two looks of a K4Button: normal, or greyed out as disabled.
#pragma once

#include <cstdint>

namespace K4Engine {

enum class ButtonState : int32_t { Normal = 0, Disable = 1 };

}  // namespace K4Engine
