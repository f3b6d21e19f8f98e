// The engine's small types that cross into scripts by value (a copy in the box).
#pragma once

#include "engine/base/math.h"
#include "engine/object/routine.h"
#include "script/bridge/box.h"

KEL_SCRIPT_VALUE_TYPE(engine::Vector2);
KEL_SCRIPT_VALUE_TYPE(engine::Vector3);
KEL_SCRIPT_VALUE_TYPE(engine::Rect);
KEL_SCRIPT_VALUE_TYPE(engine::Color);
KEL_SCRIPT_VALUE_TYPE(engine::RoutineHandle);
