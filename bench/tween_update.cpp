// The tweens' frame step: 1,000 running float tweens (out-quad, the default ease) advanced by one
// frame through the tween manager, each writing its value through its setter, against the floor
// of the same 1,000 out-quad values computed in a plain loop and stored, in the same process.
// The tweens loop for ever, so every frame moves all of them.
//   build/bench/bench_tween_update
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/object/runtime.h"
#include "engine/tween/tween_manager.h"
#include "paired.h"

namespace {

constexpr int kTweens = 1000;
constexpr double kFrame = 1.0 / 30;

struct Fixture {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  engine::TweenManager& tweens = engine::TweenManager::of(rt);
  std::vector<float> values = std::vector<float>(kTweens, 0);
  std::vector<float> floor_values = std::vector<float>(kTweens, 0);
  double floor_time = 0;

  Fixture() {
    for (int i = 0; i < kTweens; ++i) {
      float* v = &values[static_cast<size_t>(i)];
      tweens.To<float>([v] { return *v; }, [v](float x) { *v = x; }, 10.0f + static_cast<float>(i), 1.5f)->SetLoops(-1);
    }
  }
  // The floor: the eased value of every tween at the same point of its run, written in place.
  void floor_step() {
    floor_time += kFrame;
    const double run = floor_time - 1.5 * static_cast<double>(static_cast<int64_t>(floor_time / 1.5));
    const float t = static_cast<float>(run / 1.5);
    const float eased = 1 - (1 - t) * (1 - t);
    for (int i = 0; i < kTweens; ++i) floor_values[static_cast<size_t>(i)] = (10.0f + static_cast<float>(i)) * eased;
    benchmark::DoNotOptimize(floor_values.data());
    benchmark::ClobberMemory();
  }
};

KEL_PAIR({.name = "tween.update",
          .what = "TweenManager::Update: 1,000 float tweens (out-quad) step and write through their setters",
          .floor = "the same 1,000 out-quad values computed in a plain loop and stored",
          .items = kTweens,
          .item = "tween",
          .make = [] {
            auto f = std::make_shared<Fixture>();
            return kel::bench::Sides{
                .floor =
                    [f](int64_t n) {
                      for (int64_t i = 0; i < n; ++i) f->floor_step();
                    },
                .path =
                    [f](int64_t n) {
                      for (int64_t i = 0; i < n; ++i) f->tweens.Update(kFrame, kFrame);
                      benchmark::DoNotOptimize(f->values.data());
                    },
                .note = [f] { return "tweens alive: " + std::to_string(f->tweens.ActiveCount()); }};
          }});

}  // namespace

KEL_BENCH_MAIN()
