// Where mixed sound goes: an output takes blocks of interleaved stereo float samples at its rate.
// The null output has no device: it takes as many samples per frame as the frame's real time
// covers, so positions advance with the frame clock, and keeps or records what it was given.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/wav_recorder.h"

namespace engine {

class AudioOutput {
 public:
  static constexpr int kChannels = 2;
  virtual ~AudioOutput() = default;
  virtual int sample_rate() const = 0;
  // Sample frames to mix now, `dt` real seconds after the previous call.
  virtual int64_t frames_wanted(double dt) = 0;
  // One block of interleaved stereo samples.
  virtual void submit(std::span<const float> samples) = 0;
  // A paused output takes nothing.
  virtual void set_paused(bool /*paused*/) {}
  virtual std::string name() const = 0;
  // Also writes everything submitted from now on into a 16-bit stereo WAV file, finished when the
  // output ends. False (and the reason in `error`) when the file cannot be made.
  bool record_to(const std::string& path, std::string* error) {
    recorder_ = WavRecorder::open(path, sample_rate(), kChannels, error);
    return recorder_ != nullptr;
  }

 protected:
  void record(std::span<const float> samples) {
    if (recorder_) recorder_->write(samples);
  }

 private:
  std::unique_ptr<WavRecorder> recorder_;
};

class NullAudioOutput final : public AudioOutput {
 public:
  explicit NullAudioOutput(int sample_rate = 48000);
  NullAudioOutput(const NullAudioOutput&) = delete;
  NullAudioOutput& operator=(const NullAudioOutput&) = delete;

  int sample_rate() const override { return rate_; }
  int64_t frames_wanted(double dt) override;
  void submit(std::span<const float> samples) override;
  void set_paused(bool paused) override { paused_ = paused; }
  std::string name() const override { return "null"; }

  // Keeps every submitted sample in captured() (tests read the exact samples).
  void set_capture(bool capture) { capture_ = capture; }
  const std::vector<float>& captured() const { return captured_; }
  void clear_captured() { captured_.clear(); }
  int64_t frames_submitted() const { return submitted_; }

 private:
  int rate_;
  double owed_ = 0;  // fraction of a frame carried to the next call
  bool paused_ = false;
  bool capture_ = false;
  std::vector<float> captured_;
  int64_t submitted_ = 0;
};

}  // namespace engine
