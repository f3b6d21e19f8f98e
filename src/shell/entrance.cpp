#include "shell/entrance.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <vector>

#include "assets/k4_asset_bundle_loader.h"
#include "assets/k4_asset_loader.h"
#include "engine/base/logger.h"
#include "engine/content/asset.h"
#include "engine/object/runtime.h"
#include "engine/scene/instantiate.h"
#include "engine/ui/rect_transform.h"
#include "engine/web/web_request_queue.h"
#include "script/bridge/script_budget.h"
#include "script/lua_manager.h"
#include "shell/config/game_config.h"
#include "shell/development_scripts.h"
#include "update/assets_version_manager.h"
#include "update/net_work_helper.h"
#include "util/log.h"

namespace K4Engine {

void Entrance::Awake() {
  runtime().application().targetFrameRate = kBootFrameRate;
  m_Instance = engine::Ref<Entrance>(this);
  LuaManager::Instance()->Init();
}

void Entrance::OnEnable() { StartCoroutine(InitRoutine()); }

void Entrance::OnDisable() {
  if (initialPanelLoader) {
    initialPanelLoader->ForceDispose();
    initialPanelLoader.reset();
  }
  if (m_Instance.get() == this) m_Instance.reset();
}

engine::Routine Entrance::InitRoutine() {
  // The update accepts only a version file signed with this key, when the build names one.
  if (GameConfig* config = GameConfig::Get()) {
    AssetsVersionManager::ContentPublicKey = config->ContentPublicKey();
    NetWorkHelper::RequestDeadline = config->RequestTimeout();
    std::string caFile = config->CAFile();
    if (!caFile.empty() && !std::filesystem::path(caFile).is_absolute())
      caFile = (std::filesystem::path(runtime().application().dataPath) / caFile).string();
    engine::WebRequestQueue::instance().set_ca_file(caFile);
    // Negative values read as "the host's default", like 0.
    kel::bridge::configure_script_budget(
        static_cast<uint64_t>(std::max<int64_t>(0, config->ScriptInstructionBudget())),
        static_cast<size_t>(std::clamp<int64_t>(config->ScriptMemoryBudgetMB(), 0, int64_t{1} << 20)) << 20);
  }
  co_yield AssetsVersionManager::BuildLocalAssetsVersion();
  K4AssetBundleLoader::PreLoadManifestFiles(std::vector<std::string>{kManifest});

  // Neither loader is released: the entry bundle and script stay loaded until a re-entry clears
  // the loaders.
  auto bundle = K4AssetBundleLoader::Load(kEntryBundle, {}, K4Loader::E_LoadMode::Sync);
  while (bundle && !bundle->IsDone()) co_yield engine::NextFrame{};
  auto script = K4AssetLoader::Load(kEntryScript, {}, K4Loader::E_LoadMode::Sync);
  while (script && !script->IsDone()) co_yield engine::NextFrame{};

  auto text = script ? std::dynamic_pointer_cast<engine::TextAsset>(script->Result()) : nullptr;
  if (!text) co_return;  // the asset loader has said "Asset: ... 是空的"; no script runs
  const auto& env = LuaManager::Env();
  if (!env) co_return;
  Log::I("Entrance: the entry script starts");
  try {
    const std::optional<DevelopmentScript> dev = DevelopmentEntryScript(kEntryScript);
    env->SetChunkSource("entrance", dev ? dev->path : std::string("bundles/") + kEntryScript);
    env->DoString(dev ? dev->text : text->text(), "entrance");
  } catch (const std::exception& e) {
    engine::report_failure(std::string("Entrance: the entry script failed: ") + e.what());
  }
}

void Entrance::LoadInitialPanel() {
  auto loader = K4AssetLoader::Load(kInitialPanel, {}, K4Loader::E_LoadMode::Sync);
  // A second call gives the same loader one more reference; the holder keeps the first.
  if (!initialPanelLoader) initialPanelLoader = loader;
  if (!loader || !loader->IsDone()) return;
  auto prefab = std::dynamic_pointer_cast<engine::PrefabAsset>(loader->Result());
  if (!prefab) return;  // the loader has logged it
  // An active template's set-up (InitialPanel's creation) runs inside Instantiate.
  engine::GameObject& copy = engine::Instantiate(runtime(), *prefab, &transform());
  copy.transform().localScale = engine::Vector3::one();
  copy.transform().localPosition = {};
  if (auto* rect = dynamic_cast<engine::RectTransform*>(&copy.transform())) {
    rect->set_anchoredPosition3D({0, 0, 0});
    rect->sizeDelta = {0, 0};
  }
  copy.SetActive(true);
}

}  // namespace K4Engine
