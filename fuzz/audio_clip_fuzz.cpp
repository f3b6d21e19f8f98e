// libFuzzer harness for audio clip files: arbitrary bytes go through the clip decoder (WAV, Ogg
// Vorbis, FLAC and whatever else libsndfile recognises). Bytes it refuses must give no clip and a
// reason; a clip it accepts must be consistent, and is converted to the output rate and mixed, so
// the rate conversion and the mixer read every decoded sample. Any read outside the bytes is a
// fault AddressSanitizer finds.
//
// Built with clang only, on request (see fuzz/CMakeLists.txt); the ordinary build runs it over
// mutated clips in tests/engine/audio/audio_clip_fuzz_replay_test.cpp.
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
//         -DKEL_BUILD_TESTS=OFF -DKEL_BUILD_BENCH=OFF
//   cmake --build build-fuzz --target audio_clip_fuzz
//   mkdir -p build-fuzz/corpus/audio_clip
//   export LSAN_OPTIONS=suppressions=fuzz/audio_clip_fuzz.supp   (a leak inside libvorbis on damaged Ogg)
//   build-fuzz/fuzz/audio_clip_fuzz -max_len=4096 build-fuzz/corpus/audio_clip fuzz/corpus/audio_clip
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/software_mixer.h"
#include "engine/content/audio_clip.h"

#ifndef FUZZ_CHECK
#define FUZZ_CHECK(cond)           \
  do {                             \
    if (!(cond)) __builtin_trap(); \
  } while (0)
#endif

namespace kel::fuzz::audio_clip {

// Clips longer than this are decoded but not converted and mixed: the conversion's time grows with
// the length, and a few bytes can announce a long silence.
constexpr int64_t kMixedFrames = int64_t{1} << 16;

inline void one_input(const uint8_t* data, size_t size) {
  auto decoded = engine::decode_audio_clip("fuzz.wav", std::string_view(reinterpret_cast<const char*>(data), size));
  if (!decoded.asset) {
    FUZZ_CHECK(!decoded.error.empty());
    return;
  }
  auto clip = std::dynamic_pointer_cast<engine::AudioClip>(decoded.asset);
  FUZZ_CHECK(clip != nullptr);
  FUZZ_CHECK(clip->channels() > 0 && clip->frequency() > 0);
  FUZZ_CHECK(static_cast<int64_t>(clip->data().size()) == clip->samples() * clip->channels());
  if (clip->samples() > kMixedFrames || clip->frequency() > 384000 || clip->frequency() < 1000) return;
  std::string error;
  auto pcm = engine::make_pcm(clip, 48000, &error);
  if (!pcm) {
    FUZZ_CHECK(!error.empty() || clip->samples() == 0);
    return;
  }
  FUZZ_CHECK(pcm->channels == 1 || pcm->channels == 2);
  engine::Voice voice;
  voice.pcm = pcm;
  voice.loop = true;
  voice.playing = true;
  std::vector<float> block(480 * 2, 0.0f);
  for (int i = 0; i < 4; ++i) {
    engine::mix_voice(voice, 0.5f, block);
    FUZZ_CHECK(voice.position >= 0 && voice.position <= pcm->frames);
  }
}

}  // namespace kel::fuzz::audio_clip

#ifndef AUDIO_CLIP_FUZZ_NO_MAIN
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kel::fuzz::audio_clip::one_input(data, size);
  return 0;
}
#endif
