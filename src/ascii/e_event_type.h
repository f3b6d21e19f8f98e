// The kinds of frame event a motion can carry (the "action" of a frame's event text).
#pragma once

#include <cstdint>

enum class E_EventType : int32_t {
  Hit = 0,  // the attack shown lands at this frame
};
