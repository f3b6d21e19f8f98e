// The loader of one asset bundle: it loads the bundles the manifest says it depends on first,
// then the bundle file itself, and when it is disposed releases those dependencies and unloads
// the bundle with every object loaded from it. The class also keeps the dependency table read
// from the manifest bundle ("android").
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/asset_bundle_info.h"
#include "assets/k4_loader.h"
#include "engine/content/asset_bundle.h"
#include "engine/object/routine.h"

namespace K4Engine {

class K4AssetBundleLoader : public K4Loader {
 public:
  using OnABLoadFinished = std::function<void(bool isOk, const std::shared_ptr<engine::AssetBundle>& ab)>;

  std::string TypeName() const override { return "K4Engine.K4AssetBundleLoader"; }

  // The shared loader of bundle `url`. The cache key is `url` as given; the bundle is looked up
  // and loaded under its lower-case form.
  static std::shared_ptr<K4AssetBundleLoader> Load(std::string_view url, OnABLoadFinished callback = {},
                                                   E_LoadMode mode = E_LoadMode::Sync);

  // Reads the manifest bundles named in `fileNames`, once (nothing for none or an empty list).
  static void PreLoadManifestFiles(const std::optional<std::vector<std::string>>& fileNames);
  // Forgets the dependency table; loaded bundles are not touched.
  static void UnLoadManifestFile();
  static bool HasLoadedManifestFile() { return s_HasLoadedManifestFile; }
  static const std::map<std::string, AssetBundleInfo>& AssetBundleInfoDict() { return m_AssetBundleInfoDict; }

  // The loaded bundle; empty until loaded and after disposal.
  const std::shared_ptr<engine::AssetBundle>& ab() const { return m_ab; }
  // The loaders of the dependencies, in manifest order; empty when the bundle has none.
  const std::vector<std::shared_ptr<K4AssetBundleLoader>>& DepLoaders() const { return m_DepLoaders; }

 protected:
  void Init(const std::string& url, const Args& args) override;
  void OnDispose() override;

 private:
  friend class K4Loader;
  K4AssetBundleLoader() = default;
  static engine::Routine LoadRoutine(std::shared_ptr<K4AssetBundleLoader> self);
  static void LoadManifestFile(const std::string& fileName);

  std::shared_ptr<engine::AssetBundle> m_ab;
  std::vector<std::shared_ptr<K4AssetBundleLoader>> m_DepLoaders;

  static inline bool s_HasLoadedManifestFile = false;
  static inline std::map<std::string, AssetBundleInfo> m_AssetBundleInfoDict;
  // Bundles whose loading routine is in its first step: a dependency among them is a cycle.
  static inline std::vector<std::string> s_Starting;
};

}  // namespace K4Engine
