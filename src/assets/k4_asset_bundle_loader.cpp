/*
 * Opens asset bundles together with the bundles they depend on, and keeps the table that says
 * which those are. The table is filled from manifest bundles and must be there before a bundle
 * with dependencies is requested, since a bundle not found in it is loaded alone. A request goes
 * through the shared loader cache into a coroutine that starts the dependencies, waits for them,
 * opens the file and completes the loader.
 */
#include "assets/k4_asset_bundle_loader.h"

#include <algorithm>

#include "assets/bundle_path.h"
#include "engine/base/logger.h"
#include "engine/base/strings.h"
#include "engine/content/asset_bundle_manifest.h"
#include "util/coroutine_ex.h"
#include "util/log.h"

namespace K4Engine {

std::shared_ptr<K4AssetBundleLoader> K4AssetBundleLoader::Load(std::string_view url, OnABLoadFinished callback,
                                                               E_LoadMode mode) {
  // The mode travels as args[0], where K4Loader::Init reads it; when the url is cached already,
  // the existing loader keeps the mode it was made with.
  return K4Loader::Load<K4AssetBundleLoader>(url, Typed<engine::AssetBundle>(std::move(callback)),
                                             {static_cast<int32_t>(mode)});
}

void K4AssetBundleLoader::Init(const std::string& url, const Args& args) {
  K4Loader::Init(url, args);
  // The base Init comes first because the routine reads the URL and mode it sets; the routine's
  // shared pointer keeps the loader alive across waits.
  CoroutineEx::Start(LoadRoutine(std::static_pointer_cast<K4AssetBundleLoader>(shared_from_this())));
}

engine::Routine K4AssetBundleLoader::LoadRoutine(std::shared_ptr<K4AssetBundleLoader> self) {
  const std::string name = engine::ascii_lower(self->URL());
  const E_LoadMode mode = self->m_Mode;

  // Dependencies first, each made before anything waits, so a cycle in the manifest shows up
  // here as a bundle that is starting already: it is skipped rather than loaded forever.
  if (auto info = m_AssetBundleInfoDict.find(name); info != m_AssetBundleInfoDict.end()) {
    s_Starting.push_back(name);
    for (const auto& dep : info->second.dependentBundles) {
      // With a needing b and b needing a, the list is [a, b] when b's routine meets a, so b goes
      // on without it.
      if (std::find(s_Starting.begin(), s_Starting.end(), engine::ascii_lower(dep)) != s_Starting.end()) {
        Log::W("AssetBundle: {0} depends on {1}, which depends on it again; that dependency is not loaded", name, dep);
        continue;
      }
      if (auto loader = Load(dep, {}, mode)) self->m_DepLoaders.push_back(std::move(loader));
    }
    // Popped before the first wait: a name left here while frames pass would make another bundle's
    // dependency on it look like a cycle.
    s_Starting.pop_back();
    // Sync can wait here too, when a dependency was already loading Async for someone else.
    for (const auto& dep : self->m_DepLoaders) {
      while (!dep->IsDone() && !self->IsDisposing()) co_yield engine::NextFrame{};
    }
  }

  const std::string path = kel::assets::bundle_path(name);
  std::shared_ptr<engine::AssetBundle> ab;
  if (!path.empty()) {
    switch (mode) {
      case E_LoadMode::Sync: ab = engine::AssetBundle::LoadFromFile(path); break;
      case E_LoadMode::Async: {
        // A release while the dependencies loaded: nobody wants the bundle any more.
        if (self->IsDisposing()) break;
        auto request = engine::AssetBundle::LoadFromFileAsync(path);
        while (!request->isDone() && !self->IsDisposing()) co_yield engine::NextFrame{};
        if (request->isDone()) {
          ab = request->assetBundle();
        } else {
          // Released while it loaded: the loader ends now, so the collection can take it, and
          // the file, once open, is closed again instead of staying loaded with no owner.
          request->on_completed([](engine::AsyncOperation& op) {
            if (auto& late = static_cast<engine::AssetBundleCreateRequest&>(op).assetBundle()) late->Unload(true);
          });
          Log::W("AssetBundle: {0} was released while it loaded; the load is given up", name);
        }
        break;
      }
    }
  }
  if (ab) {
    ab->SetBundleName(name);
  } else if (!(mode == E_LoadMode::Async && self->IsDisposing())) {
    Log::E("AssetBundle: {0} 加载失败.", path);
  }
  // Set before Complete, which calls OnDispose at once on a loader disposed while loading; that
  // call has to find the bundle to unload it.
  self->m_ab = ab;
  self->Complete(std::move(ab));
}

void K4AssetBundleLoader::OnDispose() {
  for (const auto& dep : m_DepLoaders) dep->Release();
  m_DepLoaders.clear();
  if (m_ab && m_ab->isLoaded()) m_ab->Unload(true);
  m_ab.reset();
}

void K4AssetBundleLoader::PreLoadManifestFiles(const std::optional<std::vector<std::string>>& fileNames) {
  if (!fileNames || s_HasLoadedManifestFile) return;
  // An empty list leaves the flag unset, so a later call with names still reads them.
  if (fileNames->empty()) return;
  for (const auto& file : *fileNames) LoadManifestFile(file);
  s_HasLoadedManifestFile = true;
}

void K4AssetBundleLoader::LoadManifestFile(const std::string& fileName) {
  const std::string path = kel::assets::bundle_path(fileName);
  engine::log().info("LoadManifestFile: " + path);
  auto bundle = path.empty() ? nullptr : engine::AssetBundle::LoadFromFile(path);
  if (!bundle) {
    Log::E("AssetBundleManifest的包文件为空或者加载出错.");
    return;
  }
  bundle->SetBundleName(fileName);
  auto manifest = bundle->LoadAsset<engine::AssetBundleManifest>(engine::AssetBundleManifest::kAssetName);
  if (!manifest) {
    Log::E("AssetBundleManifest文件为空或者加载出错.");
    // Closed all the same: a broken manifest bundle held open helps nobody.
    bundle->Unload(true);
    return;
  }
  for (const auto& name : manifest->GetAllAssetBundles()) {
    // When several manifests list the same bundle, the one read last wins.
    m_AssetBundleInfoDict[name] =
        AssetBundleInfo{name, manifest->GetAssetBundleHash(name), manifest->GetAllDependencies(name)};
  }
  bundle->Unload(true);
}

void K4AssetBundleLoader::UnLoadManifestFile() {
  s_HasLoadedManifestFile = false;
  m_AssetBundleInfoDict.clear();
}

}  // namespace K4Engine
