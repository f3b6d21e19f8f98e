// The loader of an audio clip (.wav, .ogg) by its address. Its inner K4AssetLoader is released right
// after completion: the clip lives on only while its bundle stays loaded through others.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "assets/k4_asset_loader.h"
#include "assets/k4_loader.h"
#include "engine/content/audio_clip.h"
#include "engine/object/routine.h"

namespace K4Engine {

class K4AudioClipLoader : public K4Loader {
 public:
  using OnAudioClipLoadFinished = std::function<void(bool isOk, const std::shared_ptr<engine::AudioClip>& audioClip)>;

  std::string TypeName() const override { return "K4Engine.K4AudioClipLoader"; }

  static std::shared_ptr<K4AudioClipLoader> Load(std::string_view url, OnAudioClipLoadFinished callback = {},
                                                 E_LoadMode mode = E_LoadMode::Sync);

  // Empty until done, and once the clip is destroyed with its bundle.
  std::shared_ptr<engine::AudioClip> audioClip() const { return alive(m_audioClip) ? m_audioClip : nullptr; }

 protected:
  void Init(const std::string& url, const Args& args) override;

 private:
  friend class K4Loader;
  K4AudioClipLoader() = default;
  static engine::Routine LoadRoutine(std::shared_ptr<K4AudioClipLoader> self);

  std::shared_ptr<engine::AudioClip> m_audioClip;
};

}  // namespace K4Engine
