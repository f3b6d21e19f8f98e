/*
 * Holds the process-wide script limits in atomics, with a flag per limit marking it as fixed.
 * Fixing and configuring both go through set_script_budget, which does not look at the flags
 * itself, so a fixed limit beats a configured one whichever is called first.
 */
#include "script/bridge/script_budget.h"

#include <atomic>

namespace kel::bridge {

namespace {
// Read on every allocation and every host call; set on the main thread at start.
std::atomic<uint64_t> g_instructions{kDefaultInstructionBudget};
std::atomic<size_t> g_memory{kDefaultMemoryBudget};
std::atomic<bool> g_fixed_instructions{false}, g_fixed_memory{false};
}  // namespace

ScriptBudget script_budget() {
  // These are two separate loads, so a concurrent change may show in one value and not yet in the
  // other.
  return {g_instructions.load(std::memory_order_relaxed), g_memory.load(std::memory_order_relaxed)};
}

void set_script_budget(uint64_t instructions, size_t memory_bytes) {
  if (instructions) g_instructions.store(instructions, std::memory_order_relaxed);
  if (memory_bytes) g_memory.store(memory_bytes, std::memory_order_relaxed);
}

void fix_script_budget(uint64_t instructions, size_t memory_bytes) {
  set_script_budget(instructions, memory_bytes);
  // Each flag follows its own argument: fixing instructions alone leaves memory configurable.
  if (instructions) g_fixed_instructions.store(true, std::memory_order_relaxed);
  if (memory_bytes) g_fixed_memory.store(true, std::memory_order_relaxed);
}

void configure_script_budget(uint64_t instructions, size_t memory_bytes) {
  // A fixed limit is passed on as 0, meaning unchanged: with only instructions fixed, configuring
  // (9000, 64) sets memory to 64 and ignores the 9000.
  set_script_budget(g_fixed_instructions.load(std::memory_order_relaxed) ? 0 : instructions,
                    g_fixed_memory.load(std::memory_order_relaxed) ? 0 : memory_bytes);
}

void reset_script_budget() {
  g_instructions.store(kDefaultInstructionBudget, std::memory_order_relaxed);
  g_memory.store(kDefaultMemoryBudget, std::memory_order_relaxed);
  g_fixed_instructions.store(false, std::memory_order_relaxed);
  g_fixed_memory.store(false, std::memory_order_relaxed);
}

}  // namespace kel::bridge
