/*
 * Gets an audio clip by running an asset loader for the same address and mode inside a coroutine,
 * then passing on its result as a clip.
 */
#include "assets/k4_audio_clip_loader.h"

#include "util/coroutine_ex.h"

namespace K4Engine {

std::shared_ptr<K4AudioClipLoader> K4AudioClipLoader::Load(std::string_view url, OnAudioClipLoadFinished callback,
                                                           E_LoadMode mode) {
  return K4Loader::Load<K4AudioClipLoader>(url, Typed<engine::AudioClip>(std::move(callback)),
                                           {static_cast<int32_t>(mode)});
}

void K4AudioClipLoader::Init(const std::string& url, const Args& args) {
  K4Loader::Init(url, args);
  CoroutineEx::Start(LoadRoutine(std::static_pointer_cast<K4AudioClipLoader>(shared_from_this())));
}

engine::Routine K4AudioClipLoader::LoadRoutine(std::shared_ptr<K4AudioClipLoader> self) {
  auto inner = K4AssetLoader::Load(self->URL(), {}, self->m_Mode);
  while (!inner->IsDone()) co_yield engine::NextFrame{};
  self->m_audioClip = kel::assets::result_as<engine::AudioClip>(inner->Result());
  self->Complete(self->m_audioClip);
  // Released only after Complete, so the callbacks run while the asset loader is still held; the
  // wait above does not stop on disposal, so the reference is given back then too.
  inner->Release();
}

}  // namespace K4Engine
