// The loader of one asset by its address, bundle path + "/" + asset file name
// ("entrance/assets/InitialPanel.prefab"): it loads the bundle through K4AssetBundleLoader (the
// part before the last "/", in lower case) and takes the named asset out of it. The asset is the
// loader's Result; the bundle loader is held until this loader is disposed.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "assets/k4_asset_bundle_loader.h"
#include "assets/k4_loader.h"
#include "engine/object/routine.h"

namespace K4Engine {

class K4AssetLoader : public K4Loader {
 public:
  using OnAssetLoadFinished = std::function<void(bool isOk, const std::shared_ptr<engine::Object>& ab)>;

  std::string TypeName() const override { return "K4Engine.K4AssetLoader"; }

  static std::shared_ptr<K4AssetLoader> Load(std::string_view url, OnAssetLoadFinished callback = {},
                                             E_LoadMode mode = E_LoadMode::Sync);

  // Never set: the asset is in Result.
  const std::shared_ptr<engine::Object>& EngineAsset() const { return m_EngineAsset; }
  // The loader of the asset's bundle while this loader holds it.
  const std::shared_ptr<K4AssetBundleLoader>& abLoader() const { return m_abLoader; }

 protected:
  void Init(const std::string& url, const Args& args) override;
  void OnDispose() override;

 private:
  friend class K4Loader;
  K4AssetLoader() = default;
  static engine::Routine LoadRoutine(std::shared_ptr<K4AssetLoader> self);

  std::shared_ptr<engine::Object> m_EngineAsset;
  std::shared_ptr<K4AssetBundleLoader> m_abLoader;
};

}  // namespace K4Engine
