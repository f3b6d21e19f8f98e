/*
 * Streams float frames to disk through libsndfile, which converts them to the 16-bit format chosen
 * in open. The handle made there belongs to the recorder until its destructor closes it.
 */
#include "engine/audio/wav_recorder.h"

#include <sndfile.h>

namespace engine {

std::unique_ptr<WavRecorder> WavRecorder::open(const std::string& path, int rate, int channels, std::string* error) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) {
    if (error) *error = "cannot write the sound file '" + path + "' (" + sf_strerror(nullptr) + ")";
    return nullptr;
  }
  // Samples beyond -1..1 are clipped rather than wrapped.
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  return std::unique_ptr<WavRecorder>(new WavRecorder(file, channels));
}

WavRecorder::~WavRecorder() { sf_close(static_cast<SNDFILE*>(file_)); }

void WavRecorder::write(std::span<const float> samples) {
  // The library counts frames, not floats: 960 stereo floats are 480 frames. Leftover floats short
  // of a whole frame are not written.
  sf_writef_float(static_cast<SNDFILE*>(file_), samples.data(), static_cast<sf_count_t>(samples.size() / channels_));
}

}  // namespace engine
