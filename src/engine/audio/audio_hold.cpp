/*
 * Two process-wide atomics link the signal handler with the sound device: a hold flag that the
 * device callback polls, and a count of open devices that the device output raises on opening and
 * lowers on closing.
 */
#include "engine/audio/audio_hold.h"

#include <atomic>

namespace engine {

namespace {
// Process-wide on purpose: a signal handler reaches nothing else.
std::atomic<bool> g_held{false};
std::atomic<int> g_devices{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "signal handlers may only touch lock-free atomics");
}  // namespace

void HoldAudioOutput(bool held) noexcept { g_held.store(held, std::memory_order_release); }
bool AudioOutputHeld() noexcept { return g_held.load(std::memory_order_acquire); }
int OpenAudioDevices() noexcept { return g_devices.load(std::memory_order_acquire); }
void detail::CountAudioDevice(int change) noexcept { g_devices.fetch_add(change, std::memory_order_acq_rel); }

}  // namespace engine
