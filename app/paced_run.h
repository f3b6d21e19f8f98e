// kel run --fixed-dt --pace: fixed steps of game and real time, each frame started no earlier
// than one step of wall time after the last, so a headless run keeps up with real servers (whose
// time-outs follow the wall clock) and stays as deterministic as the network lets it.
#pragma once

#include "engine/object/runtime.h"

namespace kel::app {

// Runs frames of `fixed_dt` on the runtime's manual clock until the application quits. A frame
// that ran late is not made up by a burst of frames: the schedule starts again from it.
void run_paced(engine::Runtime& runtime, double fixed_dt);

}  // namespace kel::app
