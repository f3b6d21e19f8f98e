// The panel manager: opens panels by name from the templates "ui/b_panels/NAME.prefab", keeps one
// panel per name until its tear-down, places each on the layer of the UI root its UIPanelConfig
// names, shows, hides and closes them, and hands the back key to the panel in front.
//
// Main thread only, except OnKeyBackPress, which may come from any thread: it only raises a flag
// that the next Update reads (several presses between two frames count as one).
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/object/object.h"
#include "ui/ui_panel.h"
#include "ui/ui_panel_config.h"
#include "ui/ui_root.h"
#include "util/singleton.h"

namespace K4Engine {

class UIPanelManager : public Singleton<UIPanelManager> {
 public:
  static constexpr const char* kTypeName = "K4Engine.UIPanelManager";
  // The asset folder of the panel templates.
  static constexpr const char* kPanelFolder = "ui/b_panels/";

  // Registers OnKeyBackPress with the platform SDK bridge's back-key listener.
  UIPanelManager();
  ~UIPanelManager();
  UIPanelManager(const UIPanelManager&) = delete;
  UIPanelManager& operator=(const UIPanelManager&) = delete;

  // The UI root, made from the built-in resource "UIRoot" when there is none (or it was
  // destroyed); it survives scene loads. nullptr (logged) when the resource is missing or has no
  // UIRoot component.
  UIRoot* GetUIRoot();

  // The panel open under `name`, made from its template on the first open; nullptr (logged at
  // info level) when the template cannot be loaded. `jsonData` reaches the script unchanged.
  UIPanel* Open(const std::string& name, const std::string& jsonData);
  template <class T>
  UIPanel* Open(const std::string& jsonData) {
    return Open(T::kTypeName, jsonData);
  }
  template <class T>
  void Close() {
    Close(T::kTypeName);
  }
  // Tells the script ("OnPrepareClose") and makes the panel inactive; it stays known and keeps its
  // script. Nothing for an unknown name or a panel that is not shown.
  void Close(const std::string& name);
  // Inactive / active again without telling the script.
  void Hide(const std::string& name);
  void Show(const std::string& name);
  bool IsOpen(const std::string& name) const;
  void CloseAll();
  // Tears every panel down (their scripts' "OnPrepareClose" and "OnDestroy") and forgets them; the
  // panels' objects are left as they are.
  void UnInit();
  void OnKeyBackPress() { IsKeyBackPress.store(true, std::memory_order_release); }
  // The frame step: hands a waiting back request to the current panel.
  void Update();

  // The panel that receives the back key; may be empty.
  UIPanel* Current() const { return current.get(); }
  bool BackKeyWaiting() const { return IsKeyBackPress.load(std::memory_order_acquire); }
  size_t PanelCount() const { return m_ActivityDict.size(); }
  // The known panel of that name, shown or not; nullptr when there is none.
  UIPanel* Find(const std::string& name) const;

 private:
  // The layer of the UI root for a panel type; nullptr for a value outside the five.
  static engine::RectTransform* LayerOf(UIRoot& root, UIPanelConfig::E_PanelType type);
  UIPanel* Make(const std::string& name);

  std::map<std::string, engine::Ref<UIPanel>> m_ActivityDict;
  engine::Ref<UIRoot> m_UIRoot;
  engine::Ref<UIPanel> current;
  std::atomic<bool> IsKeyBackPress{false};
  // What the platform's back-key listener reaches; emptied when the manager goes, since the
  // listener stays registered with the platform.
  struct BackKeyTarget {
    std::mutex lock;
    UIPanelManager* manager = nullptr;
  };
  std::shared_ptr<BackKeyTarget> m_BackKeyTarget;
};

}  // namespace K4Engine
