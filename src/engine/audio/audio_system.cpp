/*
 * Hooks into the start of the runtime's frame, asks the output how many sample frames the unscaled
 * frame time calls for, and mixes the listed sources block by block into one reused buffer that is
 * then submitted. Sources are held as raw pointers: each has to remove itself before it dies, and
 * is detached if the system ends first.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/base/logger.h"
#include "engine/content/audio_clip.h"
#include "engine/object/runtime.h"

namespace engine {

AudioSystem::AudioSystem(Runtime& runtime) : runtime_(runtime), output_(std::make_unique<NullAudioOutput>()) {
  block_.resize(static_cast<size_t>(kBlockFrames) * AudioOutput::kChannels);
  sources_.reserve(16);
  runtime_.add_frame_start([this] { frame_start(); });
}

AudioSystem::~AudioSystem() {
  for (AudioSource* s : sources_) s->Detach();
}

void AudioSystem::set_output(std::unique_ptr<AudioOutput> output) {
  if (!output) return;
  const int old_rate = output_->sample_rate();
  output_ = std::move(output);
  const int new_rate = output_->sample_rate();
  if (old_rate == new_rate) return;
  // Cleared before the Rebind calls, because those fetch samples through pcm_for and must not get
  // ones made for the old rate.
  cache_.clear();
  for (AudioSource* s : sources_) s->Rebind(old_rate, new_rate);
}

std::shared_ptr<const PcmData> AudioSystem::pcm_for(const std::shared_ptr<AudioClip>& clip) {
  if (!clip) return nullptr;
  // Entries of clips that are gone are dropped as new ones come.
  auto it = cache_.find(clip.get());
  // A new clip can get the address of a dead one, so the weak pointer has to match as well as the
  // key. A stored nullptr is returned too, which keeps a failed clip from being tried and logged
  // again.
  if (it != cache_.end() && it->second.clip.lock() == clip) return it->second.pcm;
  std::erase_if(cache_, [](const auto& entry) { return entry.second.clip.expired(); });
  std::string error;
  auto pcm = make_pcm(clip, sample_rate(), &error);
  if (!pcm) log().error("AudioSource: cannot play the clip '" + clip->name() + "': " + error);
  cache_[clip.get()] = Cached{clip, pcm};
  return pcm;
}

void AudioSystem::render(int64_t frames) {
  while (frames > 0) {
    // 1000 frames go out as blocks of 480, 480 and 40.
    const int64_t n = std::min<int64_t>(frames, kBlockFrames);
    std::span<float> block(block_.data(), static_cast<size_t>(n) * AudioOutput::kChannels);
    std::fill(block.begin(), block.end(), 0.0f);
    for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->Mix(block);
    output_->submit(block);
    frames -= n;
  }
}

void AudioSystem::add(AudioSource* source) {
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioSystem::remove(AudioSource* source) { std::erase(sources_, source); }

void AudioSystem::frame_start() { render(output_->frames_wanted(runtime_.time().unscaledDeltaTime)); }

AudioSystem& audio_system(Runtime& runtime) {
  if (auto* system = runtime.find_subsystem<AudioSystem>()) return *system;
  return runtime.add_subsystem(std::make_unique<AudioSystem>(runtime));
}

}  // namespace engine
