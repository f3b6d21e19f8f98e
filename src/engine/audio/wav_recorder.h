// Writes interleaved float samples into a 16-bit PCM WAV file as they come; the file is finished
// when the recorder ends.
#pragma once

#include <memory>
#include <span>
#include <string>

namespace engine {

class WavRecorder {
 public:
  // nullptr (and the reason in `error`) when the file cannot be made.
  static std::unique_ptr<WavRecorder> open(const std::string& path, int rate, int channels, std::string* error);
  ~WavRecorder();
  WavRecorder(const WavRecorder&) = delete;
  WavRecorder& operator=(const WavRecorder&) = delete;
  void write(std::span<const float> samples);

 private:
  WavRecorder(void* file, int channels) : file_(file), channels_(channels) {}
  void* file_;  // SNDFILE
  int channels_;
};

}  // namespace engine
