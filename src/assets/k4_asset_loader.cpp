#include "assets/k4_asset_loader.h"

#include "engine/base/strings.h"
#include "engine/content/asset_bundle.h"
#include "util/coroutine_ex.h"
#include "util/log.h"

namespace K4Engine {

std::shared_ptr<K4AssetLoader> K4AssetLoader::Load(std::string_view url, OnAssetLoadFinished callback,
                                                   E_LoadMode mode) {
  return K4Loader::Load<K4AssetLoader>(url, Typed<engine::Object>(std::move(callback)), {static_cast<int32_t>(mode)});
}

void K4AssetLoader::Init(const std::string& url, const Args& args) {
  // The base Init must come first: it clears the done flag and sets the address and mode that the
  // routine reads, perhaps before Start returns.
  K4Loader::Init(url, args);
  CoroutineEx::Start(LoadRoutine(std::static_pointer_cast<K4AssetLoader>(shared_from_this())));
}

engine::Routine K4AssetLoader::LoadRoutine(std::shared_ptr<K4AssetLoader> self) {
  // The host has no editor, so the editor's short cut for the LocalResources mode never applies.
  const E_LoadMode mode = self->m_Mode;
  std::shared_ptr<engine::Asset> asset;
  // An address without "/" has no bundle part: it names nothing.
  const std::string& url = self->URL();
  const size_t slash = url.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    const std::string bundle = engine::ascii_lower(std::string_view(url).substr(0, slash));
    const std::string name = url.substr(slash + 1);
    self->m_abLoader = K4AssetBundleLoader::Load(bundle, {}, mode);
    while (!self->m_abLoader->IsDone()) {
      if (self->IsDisposing()) {
        // Released while its bundle loads: give the bundle back and end empty.
        self->m_abLoader->Release();
        self->m_abLoader.reset();
        self->Complete(nullptr);
        co_return;
      }
      co_yield engine::NextFrame{};
    }
    const std::shared_ptr<engine::AssetBundle>& ab = self->m_abLoader->ab();
    if (ab && ab->isLoaded() && !name.empty()) {
      if (mode == E_LoadMode::Sync) {
        asset = ab->LoadAsset(name);
      } else if (mode == E_LoadMode::Async) {
        auto request = ab->LoadAssetAsync(name);
        co_yield std::static_pointer_cast<engine::AsyncOperation>(request);
        asset = request->asset();
      }
    }
  }
  if (!asset) {
    Log::E("Asset: {0} 是空的", url);
    // The line above does not say why; this one does, with the source file to create.
    if (slash == std::string::npos || slash == 0) {
      Log::E("not found: '{0}' names no bundle (an address is BUNDLE/NAME, as ui/b_panels/TitlePanel.prefab)", url);
    } else if (!self->m_abLoader || !self->m_abLoader->ab() || !self->m_abLoader->ab()->isLoaded()) {
      Log::E("not found: bundles/{0} (the bundle '{1}' is not in the package)", url, url.substr(0, slash));
    } else {
      Log::E("not found: bundles/{0} (the bundle '{1}' has no asset '{2}')", url, url.substr(0, slash),
             url.substr(slash + 1));
    }
  }
  self->Complete(std::move(asset));
}

void K4AssetLoader::OnDispose() {
  if (m_abLoader) {
    m_abLoader->Release();
    m_abLoader.reset();
  }
  m_EngineAsset.reset();
}

}  // namespace K4Engine
