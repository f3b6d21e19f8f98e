/*
 * Turns clips into samples at the output rate and adds playing voices to a stereo block. make_pcm
 * does the costly work ahead of playback, either pointing at the clip's own samples or filling a
 * buffer that the PcmData owns. mix_voice then only reads through that pointer and keeps its place
 * in the voice, so one PcmData can serve several voices. group_gain supplies a linear factor of
 * the kind mix_voice takes as its gain.
 */
#include "engine/audio/software_mixer.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/content/audio_clip.h"
#include "engine/content/audio_mixer.h"

namespace engine {

std::shared_ptr<const PcmData> make_pcm(const std::shared_ptr<const AudioClip>& clip, int rate, std::string* error) {
  auto fail = [&](std::string line) -> std::shared_ptr<const PcmData> {
    if (error) *error = std::move(line);
    return nullptr;
  };
  if (!clip || clip->channels() <= 0 || clip->frequency() <= 0 || rate <= 0)
    return fail("the audio clip has no samples to play");
  auto pcm = std::make_shared<PcmData>();
  const int in_channels = clip->channels();
  const int64_t in_frames = clip->samples();
  const auto data = clip->data();
  pcm->channels = std::min(in_channels, 2);
  if (clip->frequency() == rate && in_channels <= 2) {
    pcm->frames = in_frames;
    pcm->samples = data.data();
    pcm->clip = clip;
    return pcm;
  }
  // Keep the first two channels, then convert the rate.
  std::vector<float> narrowed;
  const float* source = data.data();
  if (in_channels > 2) {
    narrowed.resize(static_cast<size_t>(in_frames) * 2);
    for (int64_t i = 0; i < in_frames; ++i) {
      // With 6 channels, frame 2 reads data[12] and data[13] and lands in narrowed[4] and
      // narrowed[5].
      narrowed[static_cast<size_t>(i) * 2] = data[static_cast<size_t>(i * in_channels)];
      narrowed[static_cast<size_t>(i) * 2 + 1] = data[static_cast<size_t>(i * in_channels + 1)];
    }
    source = narrowed.data();
  }
  if (clip->frequency() == rate) {
    pcm->owned = std::move(narrowed);
  } else {
    const double ratio = static_cast<double>(rate) / clip->frequency();
    // Rounded up so a fractional last frame has room: 1000 frames from 44100 to 48000 Hz come to
    // 1088.4, so 1089 are reserved.
    const auto out_frames = static_cast<int64_t>(std::ceil(static_cast<double>(in_frames) * ratio));
    pcm->owned.assign(static_cast<size_t>(out_frames) * static_cast<size_t>(pcm->channels), 0.0f);
    SRC_DATA job{};
    job.data_in = source;
    job.input_frames = static_cast<long>(in_frames);
    job.data_out = pcm->owned.data();
    job.output_frames = static_cast<long>(out_frames);
    job.src_ratio = ratio;
    const int rc = src_simple(&job, SRC_SINC_MEDIUM_QUALITY, pcm->channels);
    if (rc != 0) return fail(std::string("cannot convert the clip's sample rate (") + src_strerror(rc) + ")");
    // The converter may make fewer frames than there is room for; cutting the tail keeps the frame
    // count below from including silence.
    pcm->owned.resize(static_cast<size_t>(job.output_frames_gen) * static_cast<size_t>(pcm->channels));
  }
  pcm->frames = static_cast<int64_t>(pcm->owned.size()) / pcm->channels;
  pcm->samples = pcm->owned.data();
  return pcm;
}

float group_gain(const AudioMixerGroup* group) {
  float db = 0;
  // Adding decibels multiplies the factors: -6 under a parent at -14 makes -20 dB, a gain of 0.1.
  for (const AudioMixerGroup* g = group; g; g = g->parent()) db += g->volume;
  return db == 0 ? 1.0f : std::pow(10.0f, db / 20.0f);
}

void mix_voice(Voice& voice, float gain, std::span<float> out) {
  // A looping voice with zero frames would spin forever in the loop below, since each pass would
  // advance by nothing.
  if (!voice.playing || !voice.pcm || voice.pcm->frames <= 0) {
    voice.playing = false;
    return;
  }
  const PcmData& pcm = *voice.pcm;
  int64_t left = static_cast<int64_t>(out.size() / 2);
  float* dst = out.data();
  while (left > 0) {
    if (voice.position >= pcm.frames) {
      if (!voice.loop) {
        voice.playing = false;
        voice.position = 0;
        return;
      }
      voice.position = 0;
    }
    // Stops at the end of the block or of the clip, whichever is nearer. At position 900 of 1000
    // with 256 frames to fill, this pass mixes 100; a looping voice then wraps and mixes 156.
    const int64_t n = std::min(left, pcm.frames - voice.position);
    if (gain != 0) {
      if (pcm.channels == 2) {
        const float* src = pcm.samples + voice.position * 2;
        for (int64_t i = 0; i < n * 2; ++i) dst[i] += src[i] * gain;
      } else {
        const float* src = pcm.samples + voice.position;
        for (int64_t i = 0; i < n; ++i) {
          const float s = src[i] * gain;
          dst[2 * i] += s;
          dst[2 * i + 1] += s;
        }
      }
    }
    dst += n * 2;
    left -= n;
    voice.position += n;
  }
  // An end that falls exactly on the block's edge is settled now, so the caller sees playing turn
  // false without mixing another block.
  if (voice.position >= pcm.frames) {
    voice.playing = voice.loop;
    voice.position = 0;
  }
}

}  // namespace engine
