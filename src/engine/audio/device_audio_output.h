// The sound card through SDL2's audio. SDL2 is loaded (dlopen) when a device is first opened, so a
// run without sound never loads it. The mixer writes into a ring on the main thread and the
// device's callback thread reads from it; a late mixer costs silence, never a wait.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_output.h"
#include "engine/audio/audio_ring.h"

namespace engine {

class DeviceAudioOutput final : public AudioOutput {
 public:
  // Opens the default output device (SDL_AUDIODRIVER picks the driver) asking for float stereo at
  // `rate`; the device may choose another rate. nullptr, with the reason in `error`, when SDL2
  // cannot be loaded or no device opens. Lines the audio libraries print on the error output
  // meanwhile go to the log instead, so they never land on the game's screen.
  static std::unique_ptr<DeviceAudioOutput> open(int rate, std::string* error);
  ~DeviceAudioOutput() override;
  DeviceAudioOutput(const DeviceAudioOutput&) = delete;
  DeviceAudioOutput& operator=(const DeviceAudioOutput&) = delete;

  int sample_rate() const override { return rate_; }
  // Enough to keep the ring filled to its target latency.
  int64_t frames_wanted(double dt) override;
  void submit(std::span<const float> samples) override;
  void set_paused(bool paused) override;
  std::string name() const override { return "device (" + driver_ + ")"; }

  // Sample frames the device has taken, and those of them it got as silence because the ring was
  // empty (both counted by the callback thread).
  int64_t frames_played() const { return played_.load(std::memory_order_relaxed); }
  int64_t underrun_frames() const { return underruns_.load(std::memory_order_relaxed); }
  // Sample frames the device got as silence while the output was held (audio_hold.h).
  int64_t held_frames() const { return held_.load(std::memory_order_relaxed); }
  int64_t target_frames() const { return target_frames_; }

 private:
  DeviceAudioOutput(uint32_t device, int rate, int device_frames, std::string driver);
  static void callback(void* self, uint8_t* stream, int bytes);

  [[maybe_unused]] uint32_t device_;  // unused in builds without SDL2
  int rate_;
  int64_t target_frames_;
  std::string driver_;
  AudioRing ring_;
  // What the callback is given: set to this output before the device starts (it opens paused).
  std::unique_ptr<DeviceAudioOutput*> holder_;
  std::atomic<int64_t> played_{0};
  std::atomic<int64_t> underruns_{0};
  std::atomic<int64_t> held_{0};
};

}  // namespace engine
