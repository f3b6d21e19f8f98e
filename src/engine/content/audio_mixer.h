// Audio mixers (.mixer): a tree of groups named by path ("Master", "Master/Music"), each with a
// volume, that audio sources send their output to. The file is JSON (docs/asset-formats.md):
//   {"groups": ["Master", {"path": "Master/Music", "volume": -6}, "Master/Effects"]}
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/asset_types.h"

namespace engine {

class AudioMixer;

class AudioMixerGroup final : public Asset {
 public:
  AudioMixerGroup(std::string path, float volume);
  std::string type_name() const override { return "AudioMixerGroup"; }
  // "Master/Music"; the group's name is its last part ("Music").
  const std::string& groupPath() const { return path_; }
  // Attenuation in decibels (0: unchanged).
  float volume = 0;
  // The group this one sends to; nullptr for the root. Set by the mixer that lists both; a group
  // kept after its mixer still reaches its parents.
  const AudioMixerGroup* parent() const { return parent_.get(); }
  void set_parent(std::shared_ptr<const AudioMixerGroup> parent) { parent_ = std::move(parent); }

 private:
  std::string path_;
  std::shared_ptr<const AudioMixerGroup> parent_;
};

class AudioMixer final : public Asset {
 public:
  AudioMixer(std::string name, std::vector<std::shared_ptr<AudioMixerGroup>> groups);
  std::string type_name() const override { return "AudioMixer"; }

  // The groups at `subPath` and below it, in the file's order: "Master" gives every group of a
  // mixer whose root is "Master"; "Master/Music" that group and its children. "" gives all.
  std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath) const;
  const std::vector<std::shared_ptr<AudioMixerGroup>>& groups() const { return groups_; }

  // The groups are parts of the mixer and go with it.
  void Destroy() override;

 private:
  std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
};

DecodedAsset decode_audio_mixer(std::string name, std::string_view bytes, const std::string& source);

}  // namespace engine
