#include "engine/base/interrupt.h"

#include <atomic>

namespace engine {

namespace {
// Lock-free, so a signal handler may set it.
std::atomic<bool> g_interrupt{false};
static_assert(std::atomic<bool>::is_always_lock_free);
}  // namespace

void request_script_interrupt() { g_interrupt.store(true, std::memory_order_relaxed); }

bool take_script_interrupt() {
  if (!g_interrupt.load(std::memory_order_relaxed)) return false;
  return g_interrupt.exchange(false, std::memory_order_relaxed);
}

bool script_interrupt_pending() { return g_interrupt.load(std::memory_order_relaxed); }

}  // namespace engine
