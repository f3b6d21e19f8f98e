// The audio layer on the null output: sources mixed through their groups into the exact samples
// the frame clock asks for, positions, loops, one-shots, rate conversion and output changes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/content/audio_clip.h"
#include "engine/content/audio_mixer.h"
#include "engine/object/runtime.h"
#include "support/packed_game.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;

// Samples climb from -0.5 in steps of 0.001 and start over after every 1000, counted across
// interleaved channels, so a dropped or swapped sample changes the value found at an index.
std::shared_ptr<AudioClip> ramp_clip(int channels, int rate, int64_t frames) {
  std::vector<float> data(static_cast<size_t>(frames * channels));
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<float>(i % 1000) / 1000.0f - 0.5f;
  return std::make_shared<AudioClip>("ramp", channels, rate, std::move(data));
}

// Every sample holds the same value, so what comes out divided by `level` is the gain, wherever in
// the clip the mixer stands.
std::shared_ptr<AudioClip> level_clip(int channels, int rate, int64_t frames, float level) {
  return std::make_shared<AudioClip>("level", channels, rate,
                                     std::vector<float>(static_cast<size_t>(frames * channels), level));
}

// The runtime takes the clock by reference, so `clock` must stay declared before `rt`. `out` only
// observes: the audio system owns the output, and the pointer is good until another output is set.
struct Rig {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  engine::NullAudioOutput* out = nullptr;
  Rig() {
    auto o = std::make_unique<engine::NullAudioOutput>(48000);
    // Capture goes on before the output is handed over, so the first mixed sample is kept too.
    o->set_capture(true);
    out = o.get();
    engine::audio_system(rt).set_output(std::move(o));
  }
  // With playOnAwake off, the test's own Play() decides where the captured samples begin.
  AudioSource& source(std::shared_ptr<AudioClip> clip) {
    auto& s = rt.CreateGameObject("speaker").AddComponent<AudioSource>();
    s.playOnAwake = false;
    s.set_clip(std::move(clip));
    return s;
  }
};

constexpr double kFrame = 1.0 / 30;  // 1600 sample frames at 48 kHz

TEST(AudioMixing, TheNullOutputTakesTheSamplesOfTheFrameClock) {
  Rig r;
  auto clip = ramp_clip(2, 48000, 48000);
  AudioSource& s = r.source(clip);
  s.Play();
  r.rt.step(kFrame);  // mixes the real time since the last frame
  r.rt.step(kFrame);
  const int64_t mixed = r.out->frames_submitted();
  EXPECT_EQ(mixed % 1600, 0);
  EXPECT_GE(mixed, 3200);
  // Captured samples are interleaved stereo, two floats per frame: 3200 mixed frames make 6400
  // floats.
  ASSERT_EQ(r.out->captured().size(), static_cast<size_t>(mixed * 2));
  // Stereo at the output rate: every sample is the clip's, exactly.
  for (size_t i = 0; i < r.out->captured().size(); ++i) ASSERT_EQ(r.out->captured()[i], clip->data()[i]) << i;
  EXPECT_FLOAT_EQ(s.time(), static_cast<float>(static_cast<double>(mixed) / 48000));
}

TEST(AudioMixing, GainIsVolumeMuteAndTheGroupsOnThePathToTheRoot) {
  // The slash in a name puts a group below another. Decibels add along the path: Music gives -6 -
  // 14 = -20 dB, a factor of 0.1, so the 0.5 clip comes out at 0.05. Effects adds 0 dB and leaves
  // only the root's factor of about 0.501.
  engine::AudioMixer mixer("m", {std::make_shared<engine::AudioMixerGroup>("Master", -6.0f),
                                 std::make_shared<engine::AudioMixerGroup>("Master/Music", -14.0f),
                                 std::make_shared<engine::AudioMixerGroup>("Master/Effects", 0.0f)});
  struct Case {
    float volume;
    bool mute;
    int group;  // -1: none
    float expected;
  };
  const Case cases[] = {
      {1.0f, false, -1, 0.5f},           {0.5f, false, -1, 0.25f}, {1.0f, true, -1, 0.0f},
      {1.0f, false, 1, 0.05f},            // -20 dB in all
      {0.5f, false, 2, 0.5f * 0.25059f},  // the root's -6 dB
      {7.0f, false, -1, 0.5f},            // volume is at most 1
  };
  for (const auto& c : cases) {
    // A fresh rig per case keeps earlier samples and positions out of the capture.
    Rig r;
    AudioSource& s = r.source(level_clip(1, 48000, 48000, 0.5f));
    s.set_volume(c.volume);
    s.mute = c.mute;
    if (c.group >= 0) s.outputAudioMixerGroup = mixer.groups()[static_cast<size_t>(c.group)];
    s.Play();
    r.rt.step(kFrame);
    ASSERT_FALSE(r.out->captured().empty());
    for (float v : r.out->captured()) ASSERT_NEAR(v, c.expected, 1e-4) << c.volume << " " << c.group;
    // A muted source still moves on.
    EXPECT_GT(s.time(), 0.0f);
  }
}

TEST(AudioMixing, ClipsEndOrWrapAndOneShotsSoundOverThem) {
  Rig r;
  // 2400 frames are one and a half steps, so the clip ends in the middle of a mixed block and the
  // three steps below run past it.
  auto clip = level_clip(1, 48000, 2400, 0.25f);  // 50 ms
  AudioSource& s = r.source(clip);
  s.Play();
  r.rt.step(kFrame);
  r.rt.step(kFrame);
  r.rt.step(kFrame);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.time(), 0.0f);
  // Once: 2400 frames of 0.25, then silence.
  const auto& once = r.out->captured();
  // The count is in floats, and the mono clip sounds on both channels. 0.25 has an exact binary
  // form and the gain is 1, so equality is safe to ask for.
  EXPECT_EQ(std::count(once.begin(), once.end(), 0.25f), 2 * 2400);

  r.out->clear_captured();
  s.loop = true;
  s.Play();
  for (int i = 0; i < 6; ++i) r.rt.step(kFrame);
  EXPECT_TRUE(s.isPlaying());
  // Frames since the clear, which are also the frames since this Play(), as the ended source had
  // gone back to 0. Six steps give at least 9600 frames, four laps of the clip, so the loop below
  // also shows that no silence slips in at the seam.
  const int64_t mixed = static_cast<int64_t>(r.out->captured().size() / 2);
  EXPECT_FLOAT_EQ(s.time(), static_cast<float>(static_cast<double>(mixed % 2400) / 48000));
  for (float v : r.out->captured()) ASSERT_EQ(v, 0.25f);

  // A one-shot adds to the looping clip and stops by itself.
  r.out->clear_captured();
  // The one-shot adds 0.5 * 0.5 = 0.25 to the loop's 0.25. Its 100 frames fill floats 0 to 199, so
  // float 200 is the loop alone again.
  s.PlayOneShot(level_clip(1, 48000, 100, 0.5f), 0.5f);
  r.rt.step(kFrame);
  const auto& both = r.out->captured();
  EXPECT_EQ(both[0], 0.5f);
  EXPECT_EQ(both[199], 0.5f);
  EXPECT_EQ(both[200], 0.25f);
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
}

TEST(AudioMixing, PositionsPauseAndSeek) {
  Rig r;
  AudioSource& s = r.source(ramp_clip(1, 48000, 48000 * 2));
  s.Play();
  r.rt.step(kFrame);
  const float before = s.time();
  s.Pause();
  EXPECT_FALSE(s.isPlaying());
  r.rt.step(kFrame);
  EXPECT_EQ(s.time(), before);
  s.UnPause();
  // The seek and the clear both come before the next step, so captured sample 0 is the one at 1.5
  // s * 48000 = frame 72000.
  s.set_time(1.5f);
  r.out->clear_captured();
  r.rt.step(kFrame);
  // The first sample after the seek is frame 72000 of the clip.
  ASSERT_FALSE(r.out->captured().empty());
  EXPECT_EQ(r.out->captured()[0], s.clip()->data()[72000]);
  // A time past the end of the 2 s clip is held inside it.
  s.set_time(99.0f);
  EXPECT_LT(s.time(), 2.0f);
  // A new clip stops and rewinds.
  s.set_clip(ramp_clip(1, 48000, 10));
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.time(), 0.0f);
}

TEST(AudioMixing, ClipsOfOtherRatesAreConvertedAndOutputsKeepPositions) {
  Rig r;
  AudioSource& s = r.source(level_clip(1, 24000, 12000, 0.25f));  // 0.5 s at 24 kHz
  s.Play();
  r.rt.step(kFrame);
  r.rt.step(kFrame);
  const auto& got = r.out->captured();
  // This counts floats, and the loop below skips the first 400, which are 200 stereo frames.
  ASSERT_GE(got.size(), 3200u);
  // Past the converter's settling, the level holds.
  for (size_t i = 400; i < got.size(); ++i) ASSERT_NEAR(got[i], 0.25f, 2e-3) << i;
  const float t = s.time();
  // `r.out` and `got` belong to the first output, so nothing may read them from here on. The
  // position may shift by at most one frame of the new rate.
  engine::audio_system(r.rt).set_output(std::make_unique<engine::NullAudioOutput>(44100));
  EXPECT_NEAR(s.time(), t, 1.0 / 44100);
  EXPECT_TRUE(s.isPlaying());
  // Thirty steps are a whole second, more than is left of the clip.
  for (int i = 0; i < 30; ++i) r.rt.step(kFrame);
  EXPECT_FALSE(s.isPlaying());  // 0.5 s have passed
}

TEST(AudioMixing, DecodedWavAndOggPlayThroughTheMixer) {
  // 8192 / 32768 is exactly 0.25, the value looked for at the end. The 4800 frames last 0.1 s,
  // longer than two steps, so the source is still playing when asked.
  auto wav = engine::decode_audio_clip("w.wav", kel::test::wav_bytes(1, 48000, std::vector<int16_t>(4800, 8192)));
  auto ogg = engine::decode_audio_clip("o.ogg", kel::test::ogg_bytes(2, 44100, std::vector<float>(44100, 0.1f)));
  for (auto* decoded : {&wav, &ogg}) {
    ASSERT_TRUE(decoded->asset) << decoded->error;
    Rig r;
    AudioSource& s = r.source(std::dynamic_pointer_cast<AudioClip>(decoded->asset));
    s.Play();
    r.rt.step(kFrame);
    r.rt.step(kFrame);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_GT(s.time(), 0.0f);
  }
  // Only the WAV is checked by value: it is lossless and already at the output's rate, while the
  // Ogg is lossy and has to be converted from 44.1 kHz.
  Rig r;
  AudioSource& s = r.source(std::dynamic_pointer_cast<AudioClip>(wav.asset));
  s.Play();
  r.rt.step(kFrame);
  r.rt.step(kFrame);
  EXPECT_EQ(r.out->captured()[10], 0.25f);
}

}  // namespace
