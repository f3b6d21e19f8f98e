// The interpreter's count hook, one for two jobs. Every few thousand instructions it looks whether
// Ctrl-C or the host's quit key asked the running script to stop (engine/base/interrupt.h), and
// counts the running host call's instruction budget down (script_budget.h); either fails the
// running call with an error saying why. A script stuck in a loop thus never keeps the host from
// quitting, nor a frame from ending. Threads made from the state inherit the hook.
#pragma once

#include <cstdint>
#include <lua.hpp>

namespace kel::bridge {

// Instructions between two checks: a check costs a few nanoseconds, so this keeps the cost far
// under one per cent while a stuck loop stops within microseconds.
inline constexpr int kInterruptCheckInstructions = 4096;

void install_interrupt_hook(lua_State* L);

struct StateLife;
// Gives a call from the host the full instruction budget; a call nested in a running one (script
// -> host -> script) shares the outer call's. Every entry into an interpreter calls it before
// counting itself in `life.depth`.
void start_call_budget(StateLife& life);

// The checks of the hook an instruction budget lasts (at least one).
inline int64_t budget_checks(uint64_t instructions) {
  const uint64_t checks = instructions / kInterruptCheckInstructions;
  return checks == 0 ? 1 : checks > uint64_t{INT64_MAX} ? INT64_MAX : static_cast<int64_t>(checks);
}

// The text of the error an interrupted call fails with.
inline constexpr const char* kInterruptedMessage = "interrupted: the host was asked to quit (Ctrl-C or Ctrl-Q)";
// The start of the error a call that ran past its instruction budget fails with.
inline constexpr const char* kBudgetMessage = "the script ran past its budget of";

}  // namespace kel::bridge
