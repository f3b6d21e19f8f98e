// The interpreter's count hook: every few thousand instructions it looks whether Ctrl-C or the
// host's quit key asked the running script to stop (engine/base/interrupt.h), and if so fails the
// running call with an error saying so. A script stuck in a loop thus never keeps the host from
// quitting. Threads made from the state inherit the hook.
#pragma once

#include <lua.hpp>

namespace kel::bridge {

// Instructions between two checks: a check costs a few nanoseconds, so this keeps the cost far
// under one per cent while a stuck loop stops within microseconds.
inline constexpr int kInterruptCheckInstructions = 4096;

void install_interrupt_hook(lua_State* L);

// The text of the error an interrupted call fails with.
inline constexpr const char* kInterruptedMessage = "interrupted: the host was asked to quit (Ctrl-C or Ctrl-Q)";

}  // namespace kel::bridge
