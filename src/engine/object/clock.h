// Where the Runtime reads real time from: the system's monotonic clock, or a clock that only
// moves when told (tests, --fixed-dt).
#pragma once

#include <chrono>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since some fixed start.
  virtual double now() const = 0;
  // True for clocks that only move when advanced; the Runtime then never sleeps.
  virtual bool manual() const { return false; }
};

class SystemClock final : public Clock {
 public:
  SystemClock() : start_(std::chrono::steady_clock::now()) {}
  double now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

class ManualClock final : public Clock {
 public:
  double now() const override { return now_; }
  bool manual() const override { return true; }
  void advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0;
};

// The frame's view of time, fixed at frame start.
struct Time {
  double realtimeSinceStartup = 0;  // real seconds since the runtime started
  double time = 0;                  // scaled game time at frame start
  double unscaledTime = 0;          // real seconds at frame start
  double deltaTime = 0;             // scaled seconds since the previous frame
  double unscaledDeltaTime = 0;     // real seconds since the previous frame
  double timeScale = 1;
  int64_t frameCount = 0;  // 1 in the first frame
};

}  // namespace engine
