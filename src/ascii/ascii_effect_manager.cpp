/*
 * Play takes the front of m_Queue or, when it is empty, has MakeEffect instantiate the template,
 * then activates the object and places it under the loading layer. Recyle deactivates an effect
 * and appends it, so the one idle longest is reused first. An effect on show is not in the queue.
 */
#include "ascii/ascii_effect_manager.h"

#include <algorithm>

#include "assets/k4_asset_loader.h"
#include "engine/base/logger.h"
#include "engine/content/asset.h"
#include "engine/object/game_object.h"
#include "engine/object/runtime.h"
#include "engine/scene/instantiate.h"
#include "engine/ui/rect_transform.h"
#include "ui/ui_panel_manager.h"

namespace {

// A new copy of the tap effect's template under `layer`; nullptr when the template is not
// loadable or holds no ASCIIEffect (its copy is then removed again).
ASCIIEffect* MakeEffect(engine::Runtime& rt, engine::Transform& layer) {
  auto loader =
      K4Engine::K4AssetLoader::Load(ASCIIEffectManager::kClickPrefab, {}, K4Engine::K4Loader::E_LoadMode::Sync);
  if (!loader || !loader->IsDone()) return nullptr;
  auto prefab = std::dynamic_pointer_cast<engine::PrefabAsset>(loader->Result());
  if (!prefab) return nullptr;
  engine::GameObject& copy = engine::Instantiate(rt, *prefab, &layer);
  if (auto* effect = copy.GetComponent<ASCIIEffect>()) return effect;
  engine::log().error(std::string("ASCIIEffectManager: the template ") + ASCIIEffectManager::kClickPrefab +
                      " has no ASCIIEffect on its root");
  rt.DestroyImmediate(&copy);
  return nullptr;
}

}  // namespace

void ASCIIEffectManager::Play(float x, float y, float offsetX, float offsetY) {
  engine::Runtime* rt = engine::Runtime::current();
  if (!rt) return;
  const double now = rt->realtime_now();
  // m_LastTime moves only when an effect is placed, so refused calls don't prolong the wait: after
  // one at 10.0 s, a call at 10.1 is dropped and one at 10.25 plays.
  if (now - m_LastTime < kMinInterval) return;
  K4Engine::UIRoot* root = K4Engine::UIPanelManager::Instance()->GetUIRoot();
  engine::RectTransform* layer = root ? root->LoadingCanvas.get() : nullptr;
  if (!layer) {
    engine::log().error("ASCIIEffectManager: the UI root has no loading layer to place the effect on");
    return;
  }
  // Effects destroyed with their scene meanwhile are dropped from the pool.
  while (!m_Queue.empty() && !m_Queue.front()) m_Queue.pop_front();
  ASCIIEffect* effect = nullptr;
  // The front, if any, is alive here; destroyed entries further back stay until they reach it.
  if (m_Queue.empty()) {
    effect = MakeEffect(*rt, *layer);
    if (!effect) return;  // tried again at the next call
  } else {
    effect = m_Queue.front().get();
    m_Queue.pop_front();
  }
  engine::GameObject& go = effect->gameObject();
  go.SetActive(true);  // restarts its clips
  go.transform().SetParent(layer);
  // A reused effect still has its last placement, so the local pose is cleared before the new
  // position is set.
  go.transform().localPosition = {};
  go.transform().localScale = engine::Vector3::one();
  go.transform().localEulerAngles = {};
  if (auto* rect = dynamic_cast<engine::RectTransform*>(&go.transform())) {
    rect->set_anchoredPosition({x + offsetX, y + offsetY});
  }
  m_LastTime = now;
}

void ASCIIEffectManager::Recyle(ASCIIEffect* effect) {
  if (!effect) return;
  effect->gameObject().SetActive(false);
  // A second entry would let two Play calls take the same object, the later one moving it while it
  // is still on show.
  if (std::find(m_Queue.begin(), m_Queue.end(), engine::Ref<ASCIIEffect>(effect)) == m_Queue.end()) {
    m_Queue.emplace_back(effect);
  }
}
