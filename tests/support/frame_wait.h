// Steps a Runtime frame by frame until a condition holds, for tests that wait on real sockets:
// game time moves 1/30 s per frame on the manual clock, the wall clock bounds the wait.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "engine/object/runtime.h"

namespace kel::test {

// True when `done` became true within `wall_seconds` of real time.
inline bool step_until(engine::Runtime& rt, const std::function<bool()>& done, double wall_seconds = 20,
                       double dt = 1.0 / 30) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wall_seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    rt.step(dt);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// Steps `frames` frames with a short real pause between them, so sockets make progress.
inline void step_frames(engine::Runtime& rt, int frames, double dt = 1.0 / 30) {
  for (int i = 0; i < frames; ++i) {
    rt.step(dt);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

}  // namespace kel::test
