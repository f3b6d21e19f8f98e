// For the ASCII harnesses: they play motions handed to them as bytes, so loading a motion by name
// from the packaged assets (which needs the whole host) finds nothing here.
#include "ascii/motion_pro_helper.h"

MotionProRef MotionProHelper::Load(std::string_view) { return {}; }
