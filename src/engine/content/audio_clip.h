// Audio clips (.wav, .ogg, .flac): the file decoded once with libsndfile into interleaved float samples,
// held for playback.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/asset_types.h"

namespace engine {

class AudioClip final : public Asset {
 public:
  // Longest clip decoded, in samples over all channels (about 11 minutes of 48 kHz stereo).
  static constexpr int64_t kMaxSamples = int64_t{1} << 26;

  AudioClip(std::string name, int channels, int frequency, std::vector<float> data);
  std::string type_name() const override { return "AudioClip"; }

  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Length in sample frames (one sample per channel).
  int64_t samples() const { return channels_ > 0 ? static_cast<int64_t>(data_.size()) / channels_ : 0; }
  // Length in seconds.
  float length() const { return frequency_ > 0 ? static_cast<float>(samples()) / static_cast<float>(frequency_) : 0; }
  // Interleaved samples, -1..1.
  std::span<const float> data() const { return data_; }
  // Copies interleaved samples from frame `offsetSamples` into `out`, as many as fit and exist;
  // false when the offset lies outside the clip.
  bool GetData(std::span<float> out, int64_t offsetSamples) const;

 private:
  int channels_;
  int frequency_;
  std::vector<float> data_;
};

DecodedAsset decode_audio_clip(std::string name, std::string_view bytes);

}  // namespace engine
