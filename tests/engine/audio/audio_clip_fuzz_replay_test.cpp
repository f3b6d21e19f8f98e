// The clip decoder on files that are not what they claim: the fuzz harness over mutated seed clips
// in the ordinary build (its invariant checks turned into test failures), and the lines a failed
// load gives for a file that is not audio, one cut short and one of a format not played.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#define FUZZ_CHECK(cond)                                                  \
  do {                                                                    \
    if (!(cond)) throw std::logic_error("fuzz invariant failed: " #cond); \
  } while (0)
#define AUDIO_CLIP_FUZZ_NO_MAIN
#include "../../../fuzz/audio_clip_fuzz.cpp"
#include "engine/base/files.h"
#include "support/packed_game.h"

namespace {

std::string seed(const char* name) {
  auto bytes = engine::read_file(std::string(KEL_SOURCE_DIR) + "/fuzz/corpus/audio_clip/" + name);
  if (!bytes) throw std::runtime_error(std::string("no seed ") + name);
  return *bytes;
}

TEST(AudioClipFuzzHarness, HoldsItsInvariantsOnMutatedClips) {
  std::mt19937 rng(20270104);
  for (const char* name : {"tone.wav", "tone.flac", "tone.ogg"}) {
    const std::string good = seed(name);
    ASSERT_NO_THROW(kel::fuzz::audio_clip::one_input(reinterpret_cast<const uint8_t*>(good.data()), good.size()));
    ASSERT_TRUE(engine::decode_audio_clip(name, good).asset) << name;
    for (int i = 0; i < 600; ++i) {
      std::string input = good;
      switch (rng() % 3) {
        case 0:  // flip a few bytes, mostly in the headers
          for (int k = 0, n = 1 + static_cast<int>(rng() % 4); k < n; ++k)
            input[rng() % std::min<size_t>(input.size(), rng() % 2 ? 64 : input.size())] = static_cast<char>(rng());
          break;
        case 1:  // cut short
          input.resize(rng() % input.size());
          break;
        default:  // a small or a huge number into a header word
          input[(rng() % 16) * 4 % input.size()] = static_cast<char>(rng() % 2 ? 0xFF : rng() % 8);
          break;
      }
      ASSERT_NO_THROW(kel::fuzz::audio_clip::one_input(reinterpret_cast<const uint8_t*>(input.data()), input.size()))
          << name << " input " << i;
    }
  }
}

TEST(AudioClipDecoder, RefusesWhatItCannotPlayWithALineSayingWhy) {
  const std::string wav = kel::test::wav_bytes(1, 8000, std::vector<int16_t>(400, 1000));
  struct Case {
    const char* what;
    std::string bytes;
    const char* line;  // the start of the reason
  };
  const Case cases[] = {
      {"text", "just some text, not a sound at all", "not a readable WAV, Ogg or FLAC file"},
      {"empty", "", "not a readable WAV, Ogg or FLAC file"},
      {"header cut short", wav.substr(0, 30), "not a readable WAV, Ogg or FLAC file"},
      {"PNG", kel::test::png_bytes(2, 2, {1, 2, 3, 255}), "not a readable WAV, Ogg or FLAC file"},
      {"MIDI", std::string("MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0\0\4\0\xFF\x2F\0", 26),
       "not a readable WAV, Ogg or FLAC file"},
  };
  for (const auto& c : cases) {
    auto decoded = engine::decode_audio_clip("x.wav", c.bytes);
    EXPECT_FALSE(decoded.asset) << c.what;
    EXPECT_EQ(decoded.error.rfind(c.line, 0), 0u) << c.what << ": " << decoded.error;
  }
  // Sample data cut short still plays what is there.
  auto cut = engine::decode_audio_clip("x.wav", wav.substr(0, wav.size() - 200));
  ASSERT_TRUE(cut.asset) << cut.error;
  EXPECT_EQ(std::static_pointer_cast<engine::AudioClip>(cut.asset)->samples(), 300);
}

}  // namespace
