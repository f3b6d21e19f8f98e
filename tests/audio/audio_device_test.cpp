// The way samples reach a sound card: the ring between the mixer and the device's callback
// thread (run under ThreadSanitizer in CI), and the SDL2 device output on SDL's disk and dummy
// drivers, which need no sound card. These wait on the device's own clock, with generous bounds.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio/audio_hold.h"
#include "engine/audio/audio_ring.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/device_audio_output.h"
#include "engine/content/audio_clip.h"
#include "engine/object/runtime.h"
#include "support/temp_dir.h"

namespace {

using engine::AudioRing;
using engine::DeviceAudioOutput;

TEST(AudioRing, WritesWhatFitsAndReadsWhatWaits) {
  AudioRing ring(6);  // rounded up to 8
  EXPECT_EQ(ring.capacity(), 8u);
  const std::vector<float> five{1, 2, 3, 4, 5};
  EXPECT_EQ(ring.write(five), 5u);
  EXPECT_EQ(ring.write(five), 3u);  // full at 8
  std::vector<float> out(6);
  EXPECT_EQ(ring.read(out), 6u);
  EXPECT_EQ(out, (std::vector<float>{1, 2, 3, 4, 5, 1}));
  EXPECT_EQ(ring.write(five), 5u);  // across the end of the buffer
  std::vector<float> rest(10);
  EXPECT_EQ(ring.read(rest), 7u);
  EXPECT_EQ(std::vector<float>(rest.begin(), rest.begin() + 7), (std::vector<float>{2, 3, 1, 2, 3, 4, 5}));
  EXPECT_EQ(ring.readable(), 0u);
}

TEST(AudioRing, CarriesEverySampleInOrderBetweenTwoThreads) {
  AudioRing ring(1024);
  constexpr int kTotal = 200000;
  std::thread reader([&] {
    std::vector<float> chunk(97);
    int expected = 0;
    while (expected < kTotal) {
      const size_t n = ring.read(chunk);
      for (size_t i = 0; i < n; ++i) {
        if (chunk[i] != static_cast<float>(expected)) {
          ADD_FAILURE() << "sample " << expected << " read as " << chunk[i];
          return;
        }
        ++expected;
      }
      if (n == 0) std::this_thread::yield();
    }
  });
  std::vector<float> block(61);
  int next = 0;
  while (next < kTotal) {
    const size_t n = std::min<size_t>(block.size(), static_cast<size_t>(kTotal - next));
    for (size_t i = 0; i < n; ++i) block[i] = static_cast<float>(next + static_cast<int>(i));
    size_t done = 0;
    while (done < n) {
      done += ring.write(std::span<const float>(block.data() + done, n - done));
      if (done < n) std::this_thread::yield();
    }
    next += static_cast<int>(n);
  }
  reader.join();
  EXPECT_EQ(ring.readable(), 0u);
}

#if KEL_HAVE_SDL

template <class Pred>
bool wait_for(Pred done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(DeviceAudioOutput, TheDiskDriverWritesExactlyTheSamplesSubmitted) {
  kel::test::TempDir dir;
  const std::string raw = dir / "device.raw";
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  std::vector<float> sent(4800 * 2);
  for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<float>(i % 500 + 1) / 1000.0f;
  {
    std::string error;
    auto out = DeviceAudioOutput::open(48000, &error);
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(out->name(), "device (disk)");
    EXPECT_EQ(out->frames_wanted(0), out->target_frames());
    out->submit(sent);
    EXPECT_LE(out->frames_wanted(0), out->target_frames() - 4800);
    ASSERT_TRUE(wait_for([&] { return out->frames_played() - out->underrun_frames() >= 4800; }));
  }
  ::unsetenv("SDL_AUDIODRIVER");
  ::unsetenv("SDL_DISKAUDIOFILE");
  std::ifstream in(raw, std::ios::binary);
  std::vector<float> played;
  float v = 0;
  while (in.read(reinterpret_cast<char*>(&v), sizeof v)) played.push_back(v);
  // Silence while the ring was still empty, then every sample as it was sent.
  auto first = std::find_if(played.begin(), played.end(), [](float s) { return s != 0; });
  ASSERT_GE(static_cast<size_t>(played.end() - first), sent.size());
  EXPECT_TRUE(std::equal(sent.begin(), sent.end(), first));
}

TEST(DeviceAudioOutput, AHeldOutputGivesTheCardSilenceAndKeepsItsSamplesForLater) {
  kel::test::TempDir dir;
  const std::string raw = dir / "held.raw";
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  std::vector<float> sent(2400 * 2);
  for (size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<float>(i % 300 + 1) / 1000.0f;
  {
    std::string error;
    auto out = DeviceAudioOutput::open(48000, &error);
    ASSERT_TRUE(out) << error;
    EXPECT_EQ(engine::OpenAudioDevices(), 1);
    engine::HoldAudioOutput(true);  // as the terminal's Ctrl-Z handler does before the stop
    out->submit(sent);
    const int64_t wanted = out->frames_wanted(0);
    ASSERT_TRUE(wait_for([&] { return out->held_frames() >= 4096; }));
    EXPECT_EQ(out->frames_wanted(0), wanted);  // nothing was taken from the ring meanwhile
    EXPECT_EQ(out->frames_played() - out->underrun_frames(), 0);
    engine::HoldAudioOutput(false);  // continued
    ASSERT_TRUE(wait_for([&] { return out->frames_played() - out->underrun_frames() >= 2400; }));
  }
  EXPECT_EQ(engine::OpenAudioDevices(), 0);
  ::unsetenv("SDL_AUDIODRIVER");
  ::unsetenv("SDL_DISKAUDIOFILE");
  std::ifstream in(raw, std::ios::binary);
  std::vector<float> played;
  float v = 0;
  while (in.read(reinterpret_cast<char*>(&v), sizeof v)) played.push_back(v);
  // Silence while held, then every sample as it was sent, none lost or repeated.
  auto first = std::find_if(played.begin(), played.end(), [](float s) { return s != 0; });
  ASSERT_GE(first - played.begin(), 4096 * 2);
  ASSERT_GE(static_cast<size_t>(played.end() - first), sent.size());
  EXPECT_TRUE(std::equal(sent.begin(), sent.end(), first));
}

TEST(DeviceAudioOutput, TheAudioSystemKeepsTheDeviceFedWhileSourcesPlay) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::string error;
  auto device = DeviceAudioOutput::open(44100, &error);
  ::unsetenv("SDL_AUDIODRIVER");
  ASSERT_TRUE(device) << error;
  DeviceAudioOutput* out = device.get();
  engine::ManualClock clock;
  engine::Runtime rt(clock);
  engine::audio_system(rt).set_output(std::move(device));
  auto& s = rt.CreateGameObject("speaker").AddComponent<engine::AudioSource>();
  s.loop = true;
  s.set_clip(std::make_shared<engine::AudioClip>("tone", 1, 22050, std::vector<float>(22050, 0.5f)));
  s.Play();
  rt.step(1.0 / 30);
  // The mixer filled the ring to its target at once; the device takes it on its own clock.
  EXPECT_NEAR(s.time(), static_cast<double>(out->target_frames()) / out->sample_rate(), 1e-3);
  const int64_t start = out->frames_played();
  for (int i = 0; i < 20 && out->frames_played() < start + out->target_frames(); ++i) {
    ASSERT_TRUE(wait_for([&] { return out->frames_wanted(0) > 0; }));
    rt.step(1.0 / 30);
  }
  EXPECT_TRUE(s.isPlaying());
  EXPECT_GT(out->frames_played(), start);
}

#endif

}  // namespace
