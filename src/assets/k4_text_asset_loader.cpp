/*
 * Loads a text asset by address through an inner asset loader polled once a frame by a coroutine,
 * or, on a separate path without any loader, straight from the built-in resources.
 */
#include "assets/k4_text_asset_loader.h"

#include "engine/content/asset_types.h"
#include "engine/content/resources.h"
#include "engine/object/runtime.h"
#include "util/coroutine_ex.h"

namespace K4Engine {

std::shared_ptr<K4TextAssetLoader> K4TextAssetLoader::Load(std::string_view url, OnTextAssetLoadFinished callback,
                                                           E_LoadMode mode) {
  return K4Loader::Load<K4TextAssetLoader>(url, Typed<engine::TextAsset>(std::move(callback)),
                                           {static_cast<int32_t>(mode)});
}

std::shared_ptr<engine::TextAsset> K4TextAssetLoader::LoadFromResources(std::string_view url) {
  engine::Runtime* rt = engine::Runtime::current();
  if (!rt) return nullptr;
  return engine::resources(*rt).Load<engine::TextAsset>(engine::asset_name_for(url));
}

void K4TextAssetLoader::Init(const std::string& url, const Args& args) {
  K4Loader::Init(url, args);
  CoroutineEx::Start(LoadRoutine(std::static_pointer_cast<K4TextAssetLoader>(shared_from_this())));
}

engine::Routine K4TextAssetLoader::LoadRoutine(std::shared_ptr<K4TextAssetLoader> self) {
  self->m_BridgeLoader = K4AssetLoader::Load(self->URL(), {}, self->m_Mode);
  // Scripts may replace m_BridgeLoader during the wait, so the local copy keeps both the polling
  // and the result on the loader started here.
  auto bridge = self->m_BridgeLoader;
  while (!bridge->IsDone()) co_yield engine::NextFrame{};
  self->m_textAsset = kel::assets::result_as<engine::TextAsset>(bridge->Result());
  self->Complete(self->m_textAsset);
}

void K4TextAssetLoader::OnDispose() {
  m_textAsset.reset();
  // Releases whichever loader the member holds now, even a replacement. Emptying the member keeps
  // a repeated call from giving the same reference back twice.
  if (m_BridgeLoader) {
    m_BridgeLoader->Release();
    m_BridgeLoader.reset();
  }
}

}  // namespace K4Engine
