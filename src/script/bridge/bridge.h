// The script bridge in one include: conversions, host objects, protected calls, script values
// and the class binder.
#pragma once

#include "script/bridge/box.h"
#include "script/bridge/call.h"
#include "script/bridge/class_binder.h"
#include "script/bridge/guarded.h"
#include "script/bridge/lua_ref.h"
#include "script/bridge/protected_call.h"
#include "script/bridge/script_error.h"
#include "script/bridge/stack.h"
#include "script/bridge/stack_guard.h"
#include "script/bridge/state_life.h"
