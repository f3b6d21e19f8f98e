/*
 * Keeps one panel per name and drives it through opening, showing, hiding and closing. Open finds
 * the panel or makes it from its template, lets the script prepare, then parents it to its layer,
 * resets its rectangle and activates it. Scripts run in the middle of these steps and may open,
 * close or destroy panels, so the code looks panels up again or works on copies after or around
 * such calls. The back key arrives as a flag, which Update passes to the current panel.
 */
#include "ui/ui_panel_manager.h"

#include <memory>
#include <vector>

#include "assets/k4_asset_loader.h"
#include "engine/base/logger.h"
#include "engine/content/asset.h"
#include "engine/content/resources.h"
#include "engine/object/runtime.h"
#include "engine/scene/instantiate.h"
#include "sdk/universal_sdk.h"
#include "util/log.h"

namespace K4Engine {

namespace {

using Status = UIPanel::E_ActivityStatus;

// Called after SetParent in Open, so the local values are set relative to the new layer. A panel
// without a rectangle transform only gets its scale and position reset.
void ResetRect(UIPanel& panel) {
  engine::RectTransform* rect = panel.RectTransform();
  if (!rect) {
    panel.transform().localScale = engine::Vector3::one();
    panel.transform().localPosition = {};
    return;
  }
  rect->localScale = engine::Vector3::one();
  rect->localPosition = {};
  rect->set_anchoredPosition({0, 0});
  rect->sizeDelta = {0, 0};
}

}  // namespace

UIPanelManager::UIPanelManager() : m_BackKeyTarget(std::make_shared<BackKeyTarget>()) {
  m_BackKeyTarget->manager = this;
  if (!engine::Runtime::current()) return;  // no engine, so no platform to listen to
  UniversalSDK* sdk = UniversalSDK::Instance();
  if (!sdk) return;
  // The listener captures the shared target and not `this`, because it stays registered after the
  // manager is gone. Holding the lock during the call keeps the destructor from finishing while
  // OnKeyBackPress runs.
  sdk->AddKeyBackPressListener([target = m_BackKeyTarget] {
    std::lock_guard<std::mutex> guard(target->lock);
    if (target->manager) target->manager->OnKeyBackPress();
  });
}

UIPanelManager::~UIPanelManager() {
  // Waits for a listener call in progress; later calls find a null manager and do nothing.
  std::lock_guard<std::mutex> guard(m_BackKeyTarget->lock);
  m_BackKeyTarget->manager = nullptr;
}

UIRoot* UIPanelManager::GetUIRoot() {
  // A root waiting for destruction counts as gone, so panels are not attached to an object about
  // to vanish.
  if (UIRoot* root = m_UIRoot.get(); root && !root->destroy_pending()) return root;
  m_UIRoot.reset();
  engine::Runtime* rt = engine::Runtime::current();
  if (!rt) {
    engine::log().error("UIPanelManager: no engine instance to make the UI root in");
    return nullptr;
  }
  auto prefab = engine::resources(*rt).Load<engine::PrefabAsset>("UIRoot");
  if (!prefab) {
    engine::log().error("UIPanelManager: no built-in resource UIRoot (Resources/UIRoot.prefab)");
    return nullptr;
  }
  engine::GameObject& go = engine::Instantiate(*rt, *prefab);
  UIRoot* root = go.GetComponent<UIRoot>();
  if (!root) {
    engine::log().error("UIPanelManager: the resource UIRoot has no K4Engine.UIRoot component on its root");
    // Removes the instance just made, which would otherwise stay behind on each failed attempt.
    rt->DestroyImmediate(&go);
    return nullptr;
  }
  go.SetActive(true);
  rt->DontDestroyOnLoad(go);
  m_UIRoot = engine::Ref<UIRoot>(root);
  return root;
}

engine::RectTransform* UIPanelManager::LayerOf(UIRoot& root, UIPanelConfig::E_PanelType type) {
  using T = UIPanelConfig::E_PanelType;
  switch (type) {
    case T::Normal: return root.NormalCanvas.get();
    case T::Modal: return root.ModalCanvas.get();
    case T::Tips: return root.TipsCanvas.get();
    case T::System: return root.SystemCanvas.get();
    case T::Loading: return root.LoadingCanvas.get();
  }
  // Reached only by a number outside the enumeration, such as a cast 7. Open then leaves the panel
  // under its present parent.
  return nullptr;
}

// Gives nullptr both for an unknown name and for an entry whose panel has been destroyed.
UIPanel* UIPanelManager::Find(const std::string& name) const {
  auto it = m_ActivityDict.find(name);
  return it == m_ActivityDict.end() ? nullptr : it->second.get();
}

UIPanel* UIPanelManager::Make(const std::string& name) {
  std::shared_ptr<engine::PrefabAsset> prefab;
  // The callback writes to the local `prefab` by reference, so it has to run before Load returns;
  // this is why the mode is Sync.
  K4AssetLoader::Load(
      kPanelFolder + name + ".prefab",
      [&prefab](bool isOk, const std::shared_ptr<engine::Object>& asset) {
        if (isOk) prefab = std::dynamic_pointer_cast<engine::PrefabAsset>(asset);
      },
      K4Loader::E_LoadMode::Sync);
  if (!prefab) {
    Log::I("资源无法找到...: {0}", name);
    return nullptr;
  }
  engine::Runtime* rt = engine::Runtime::current();
  // The script's Init runs before the entry is added below, so a script asking for its own panel
  // by name at that point does not find it.
  engine::GameObject& go = engine::Instantiate(*rt, *prefab);  // the panel's set-up runs here
  UIPanel* panel = go.GetComponent<UIPanel>();
  if (!panel) {
    engine::log().error("UIPanelManager: the template " + std::string(kPanelFolder) + name +
                        ".prefab has no K4Engine.UIPanel component on its root");
    rt->DestroyImmediate(&go);
    return nullptr;
  }
  m_ActivityDict[name] = engine::Ref<UIPanel>(panel);
  return panel;
}

UIPanel* UIPanelManager::Open(const std::string& name, const std::string& jsonData) {
  if (name == "BattleResultPanel") engine::log().info("================");
  // Set before the script runs, and also when the panel is already shown, so the newest Open
  // decides who gets the back key.
  current = engine::Ref<UIPanel>(Find(name));
  if (!current) {
    // A dead entry (its object destroyed by someone else) is made again from the template.
    m_ActivityDict.erase(name);
    current = engine::Ref<UIPanel>(Make(name));
    if (!current) return nullptr;
  }
  UIPanel* panel = current.get();
  // A panel already shown keeps its data and its place among its siblings: jsonData is not passed
  // on and OnPrepareOpen is not called.
  if (panel->Status == Status::Visibled) {
    engine::log().info("1111开启UI : " + name);
    return panel;
  }
  // The script prepares while Status is still InVisible, before the panel is placed on its layer.
  panel->Init(jsonData);
  if (!current) return nullptr;  // the script destroyed its own panel
  auto* config = panel->GetComponent<UIPanelConfig>();
  if (!config) {
    engine::log().warning("UIPanelManager: the panel " + name +
                          " has no K4Engine.UIPanelConfig; its layer is left as it is");
  } else if (UIRoot* root = GetUIRoot()) {
    if (engine::RectTransform* layer = LayerOf(*root, config->panelType)) panel->transform().SetParent(layer);
  }
  ResetRect(*panel);
  if (panel->Status == Status::InVisible) {
    panel->gameObject().SetActive(true);
    panel->Status = Status::Visibled;
  }
  // Within a layer the last child is drawn on top, so a reopened panel comes in front of its
  // siblings.
  panel->transform().SetAsLastSibling();
  engine::log().info("2222开启UI : " + name);
  return panel;
}

void UIPanelManager::Close(const std::string& name) {
  UIPanel* panel = Find(name);
  if (!panel || panel->Status != Status::Visibled) return;
  engine::log().info("关闭UI : " + name);
  // The script hears of the closing while its object is still active. `current` is left alone;
  // Update deals with a current panel that is hidden.
  panel->Close();
  if (!Find(name)) return;  // destroyed by its own script
  panel->gameObject().SetActive(false);
  panel->Status = Status::InVisible;
}

void UIPanelManager::Hide(const std::string& name) {
  UIPanel* panel = Find(name);
  if (!panel || panel->Status != Status::Visibled) return;
  panel->gameObject().SetActive(false);
  panel->Status = Status::InVisible;
}

// Only activates the panel: it neither moves it to the front nor makes it current.
void UIPanelManager::Show(const std::string& name) {
  UIPanel* panel = Find(name);
  if (!panel || panel->Status != Status::InVisible) return;
  panel->gameObject().SetActive(true);
  panel->Status = Status::Visibled;
}

bool UIPanelManager::IsOpen(const std::string& name) const {
  UIPanel* panel = Find(name);
  return panel && panel->Status == Status::Visibled;
}

void UIPanelManager::CloseAll() {
  // Names are collected first because Close runs scripts that may change the map during the loop.
  // Close looks each name up again, so a panel closed or destroyed meanwhile is skipped.
  std::vector<std::string> names;
  for (const auto& [name, panel] : m_ActivityDict) {
    if (panel && panel->Status == Status::Visibled) names.push_back(name);
  }
  for (const auto& name : names) Close(name);
}

void UIPanelManager::UnInit() {
  // A copy: a script's OnDestroy may open or close panels meanwhile.
  std::vector<engine::Ref<UIPanel>> panels;
  for (const auto& [name, panel] : m_ActivityDict) panels.push_back(panel);
  // Cleared before the scripts run, so a panel they open during the tear-down gets a new entry
  // that is kept.
  m_ActivityDict.clear();
  for (const auto& panel : panels) {
    if (UIPanel* p = panel.get()) p->UnInit();
  }
}

void UIPanelManager::Update() {
  if (!IsKeyBackPress.load(std::memory_order_acquire)) return;
  // Lowered before the press is handled, so a press arriving while the script runs is kept for the
  // next Update.
  IsKeyBackPress.store(false, std::memory_order_release);
  UIPanel* target = current.get();
  if (!target) return;
  // With the current panel hidden, the press goes to the last child of the Normal layer; the other
  // layers are not searched. With three children that is index 2. If that child has no UIPanel,
  // the press is dropped.
  if (target->Status == Status::InVisible) {
    target = nullptr;
    UIRoot* root = GetUIRoot();
    engine::RectTransform* normal = root ? root->NormalCanvas.get() : nullptr;
    if (normal && normal->childCount() > 0) {
      engine::Transform* top = normal->GetChild(normal->childCount() - 1);
      target = top ? top->GetComponent<UIPanel>() : nullptr;
    }
    if (!target) return;
    current = engine::Ref<UIPanel>(target);
  }
  target->OnKeyBackPress();
}

}  // namespace K4Engine
