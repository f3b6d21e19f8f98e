// The budgets a script runs under, so a downloaded script can neither hang the host nor take all
// its memory. Instructions: each entry from the host into an interpreter (a call, a routine
// resume, a chunk run) may run this many before it fails with an error naming the function it was
// in; the interpreter's count hook (interrupt_hook.h) counts them. Memory: an interpreter may hold
// this many bytes, after which its allocator refuses, which scripts see as "not enough memory".
// Process-wide: the command line or the game configuration sets them at start.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kel::bridge {

// A few seconds of a busy loop on these machines; far above any frame's work.
inline constexpr uint64_t kDefaultInstructionBudget = 1'000'000'000;
inline constexpr size_t kDefaultMemoryBudget = size_t{1} << 30;  // 1 GiB

struct ScriptBudget {
  uint64_t instructions = kDefaultInstructionBudget;
  size_t memory_bytes = kDefaultMemoryBudget;
};

ScriptBudget script_budget();
// Sets both; a zero leaves that one as it is.
void set_script_budget(uint64_t instructions, size_t memory_bytes);
// Set by the command line: the game configuration then leaves the budgets given here (nonzero) as
// they are, so a developer's --script-budget wins over the package's.
void fix_script_budget(uint64_t instructions, size_t memory_bytes);
// The game configuration's budgets, unless the command line fixed them.
void configure_script_budget(uint64_t instructions, size_t memory_bytes);
// Back to the defaults, unfixed (tests).
void reset_script_budget();

}  // namespace kel::bridge
