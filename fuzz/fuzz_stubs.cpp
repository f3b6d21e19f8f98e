// The harnesses play motions handed to them as bytes; loading a motion by name from the packaged
// assets is not part of what they test, so here it finds nothing.
#include "ascii/motion_pro_helper.h"

MotionProRef MotionProHelper::Load(std::string_view) { return {}; }
