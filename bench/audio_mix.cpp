// Mixing 32 playing sources into one block of 10 ms at 48 kHz stereo (480 frames) through the
// engine's audio system, against the floor of summing the same 32 sample buffers into the block
// in a plain loop, in the same process. BM_MixPaired times the two in alternating batches and
// reports the median of the per-pair ratios (the figure to quote) and the allocations per mixed
// block, counted with a replaced global operator new, which must be 0.
//   build/bench/bench_audio_mix --benchmark_min_time=2
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/content/audio_clip.h"
#include "engine/content/audio_mixer.h"
#include "engine/object/runtime.h"

namespace {
std::atomic<int64_t> g_allocations{0};
}

// Every allocation of the program passes here. Out of line, so the compiler does not pair a
// replaced new with a free it can see.
[[gnu::noinline]] void* operator new(size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](size_t size) { return operator new(size); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSources = 32;
constexpr int kFrames = 480;
constexpr int kClipFrames = 48000;  // one second each, looping

int64_t Allocations() { return g_allocations.load(std::memory_order_relaxed); }

// 32 looping stereo clips at the output rate, half of them through a mixer group, all playing.
struct Scene {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  engine::AudioSystem& audio = engine::audio_system(rt);
  engine::AudioMixer mixer{"m",
                           {std::make_shared<engine::AudioMixerGroup>("Master", -3.0f),
                            std::make_shared<engine::AudioMixerGroup>("Master/Effects", -6.0f)}};
  std::vector<std::shared_ptr<engine::AudioClip>> clips;

  Scene() {
    for (int s = 0; s < kSources; ++s) {
      std::vector<float> data(static_cast<size_t>(kClipFrames) * 2);
      for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<float>((i * 7 + s * 13) % 200) / 200.0f - 0.5f;
      clips.push_back(std::make_shared<engine::AudioClip>("c", 2, 48000, std::move(data)));
      auto& src = rt.CreateGameObject("s").AddComponent<engine::AudioSource>();
      src.playOnAwake = false;
      src.loop = true;
      src.set_volume(0.5f);
      if (s % 2) src.outputAudioMixerGroup = mixer.groups()[1];
      src.set_clip(clips.back());
      src.Play();
    }
    audio.render(kFrames);  // first block: anything made lazily is made here
  }
};

// The floor: the same buffers, each scaled and added into the block, positions kept by hand.
struct Floor {
  std::vector<const float*> buffers;
  std::vector<int64_t> positions = std::vector<int64_t>(kSources, 0);
  std::vector<float> block = std::vector<float>(static_cast<size_t>(kFrames) * 2);
  explicit Floor(const Scene& scene) {
    for (const auto& c : scene.clips) buffers.push_back(c->data().data());
  }
  [[gnu::noinline]] void mix() {
    std::fill(block.begin(), block.end(), 0.0f);
    for (int s = 0; s < kSources; ++s) {
      const float* src = buffers[static_cast<size_t>(s)] + positions[static_cast<size_t>(s)] * 2;
      const float gain = 0.5f;
      for (int i = 0; i < kFrames * 2; ++i) block[static_cast<size_t>(i)] += src[i] * gain;
      positions[static_cast<size_t>(s)] = (positions[static_cast<size_t>(s)] + kFrames) % kClipFrames;
    }
    benchmark::DoNotOptimize(block.data());
  }
};

void BM_MixFloor(benchmark::State& state) {
  Scene scene;
  Floor floor(scene);
  for (auto _ : state) floor.mix();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MixFloor);

void BM_Mix(benchmark::State& state) {
  Scene scene;
  const int64_t before = Allocations();
  for (auto _ : state) scene.audio.render(kFrames);
  const int64_t allocations = Allocations() - before;
  state.counters["allocs_per_block"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  if (allocations != 0) state.SkipWithError("mixing a block allocated");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Mix);

// Batches of 200 blocks, floor and host in turns; the median ratio over the pairs.
void BM_MixPaired(benchmark::State& state) {
  Scene scene;
  Floor floor(scene);
  constexpr int kBatch = 200;
  std::vector<double> ratios, floors, hosts;
  ratios.reserve(100000);
  floors.reserve(100000);
  hosts.reserve(100000);
  int64_t allocations = 0, blocks = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) floor.mix();
    const auto t1 = Clock::now();
    const int64_t before = Allocations();
    for (int i = 0; i < kBatch; ++i) scene.audio.render(kFrames);
    allocations += Allocations() - before;
    const auto t2 = Clock::now();
    blocks += kBatch;
    const double f = std::chrono::duration<double, std::nano>(t1 - t0).count() / kBatch;
    const double h = std::chrono::duration<double, std::nano>(t2 - t1).count() / kBatch;
    if (ratios.size() < ratios.capacity()) {
      floors.push_back(f);
      hosts.push_back(h);
      ratios.push_back(h / f);
    }
  }
  auto median = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  state.counters["floor_ns_per_block"] = median(floors);
  state.counters["host_ns_per_block"] = median(hosts);
  state.counters["host_over_floor"] = median(ratios);
  state.counters["allocs_per_block"] = static_cast<double>(allocations) / static_cast<double>(blocks);
  if (allocations != 0) state.SkipWithError("mixing a block allocated");
}
BENCHMARK(BM_MixPaired);

}  // namespace

BENCHMARK_MAIN();
