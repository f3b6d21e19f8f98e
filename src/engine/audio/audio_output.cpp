#include "engine/audio/audio_output.h"

#include <sndfile.h>

#include <cmath>

namespace engine {

struct NullAudioOutput::Recorder {
  SNDFILE* file = nullptr;
  ~Recorder() {
    if (file) sf_close(file);
  }
};

NullAudioOutput::NullAudioOutput(int sample_rate) : rate_(sample_rate > 0 ? sample_rate : 48000) {}
NullAudioOutput::~NullAudioOutput() = default;

int64_t NullAudioOutput::frames_wanted(double dt) {
  if (paused_ || !(dt > 0)) return 0;
  owed_ += dt * rate_;
  const double whole = std::floor(owed_ + 1e-9);  // 1/30 s steps must not lose a frame to rounding
  owed_ = std::max(0.0, owed_ - whole);
  return static_cast<int64_t>(whole);
}

void NullAudioOutput::submit(std::span<const float> samples) {
  submitted_ += static_cast<int64_t>(samples.size() / kChannels);
  if (capture_) captured_.insert(captured_.end(), samples.begin(), samples.end());
  if (recorder_ && recorder_->file) {
    sf_writef_float(recorder_->file, samples.data(), static_cast<sf_count_t>(samples.size() / kChannels));
  }
}

bool NullAudioOutput::record_to(const std::string& path, std::string* error) {
  SF_INFO info{};
  info.samplerate = rate_;
  info.channels = kChannels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) {
    if (error) *error = "cannot write the sound file '" + path + "' (" + sf_strerror(nullptr) + ")";
    return false;
  }
  // Samples beyond -1..1 are clipped rather than wrapped.
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  recorder_ = std::make_unique<Recorder>();
  recorder_->file = file;
  return true;
}

}  // namespace engine
