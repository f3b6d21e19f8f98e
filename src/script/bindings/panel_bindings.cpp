// The panel framework for scripts: host.K4Engine.UIPanelManager.Instance (Open, Close, IsOpen,
// Hide, Show, CloseAll, UnInit, OnKeyBackPress, Update, UIRoot), the panels (host.K4Engine.UIPanel
// with Status, RectTransform, m_Injections, Init, Close, OnKeyBackPress, UnInit), the UI root's
// layers, the panel types (host.K4Engine.UIPanelConfig.E_PanelType) and the injections
// (host.K4Engine.UIInjection(name, value)).
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "script/bindings/panel_script_types.h"
#include "script/bridge/bridge.h"
#include "ui/ui_injection.h"
#include "ui/ui_panel.h"
#include "ui/ui_panel_config.h"
#include "ui/ui_panel_manager.h"
#include "ui/ui_root.h"

namespace kel::bindings {

using namespace K4Engine;

namespace {

using bridge::Binder;
using Injections = bridge::HostArray<UIInjection>;

void check_injection_index(size_t size, int64_t i) {
  if (i < 0 || static_cast<uint64_t>(i) >= size)
    throw std::out_of_range("index " + std::to_string(i) + " outside 0.." + std::to_string(size) + "-1");
}

void bind_injections(Binder& b) {
  b.Class<UIInjection>("K4Engine.UIInjection")
      .constructor([](std::optional<std::string> name, engine::Object* value) {
        return UIInjection{name.value_or(""), engine::Ref<engine::Object>(value)};
      })
      .property(
          "name", [](const UIInjection& i) { return i.name; },
          [](UIInjection& i, std::string name) { i.name = std::move(name); })
      .property(
          "value", [](const UIInjection& i) { return i.value.get(); },
          [](UIInjection& i, engine::Object* value) { i.value = engine::Ref<engine::Object>(value); });
  b.Class<Injections>("K4Engine.UIInjectionArray")
      .property("Length", [](const Injections& a) { return static_cast<int32_t>(a.items.size()); })
      .indexer(
          [](const Injections& a, int64_t i) -> UIInjection {
            check_injection_index(a.items.size(), i);
            return a.items[static_cast<size_t>(i)];
          },
          [](Injections& a, int64_t i, UIInjection v) {
            check_injection_index(a.items.size(), i);
            a.items[static_cast<size_t>(i)] = std::move(v);
          })
      .meta("__len", [](const Injections& a) { return static_cast<int32_t>(a.items.size()); });
}

}  // namespace

void BindPanels(Binder& b) {
  bind_injections(b);

  b.Class<UIPanelConfig, engine::Behaviour>("K4Engine.UIPanelConfig")
      .property(
          "panelType", [](const UIPanelConfig& c) { return c.panelType; },
          [](UIPanelConfig& c, UIPanelConfig::E_PanelType t) { c.panelType = t; });
  b.Enum<UIPanelConfig::E_PanelType>("K4Engine.UIPanelConfig.E_PanelType",
                                     {{"Normal", UIPanelConfig::E_PanelType::Normal},
                                      {"Modal", UIPanelConfig::E_PanelType::Modal},
                                      {"Tips", UIPanelConfig::E_PanelType::Tips},
                                      {"System", UIPanelConfig::E_PanelType::System},
                                      {"Loading", UIPanelConfig::E_PanelType::Loading}});

  b.Class<UIRoot, engine::Behaviour>("K4Engine.UIRoot")
      .property("NormalCanvas", [](const UIRoot& r) -> engine::Transform* { return r.NormalCanvas.get(); })
      .property("ModalCanvas", [](const UIRoot& r) -> engine::Transform* { return r.ModalCanvas.get(); })
      .property("TipsCanvas", [](const UIRoot& r) -> engine::Transform* { return r.TipsCanvas.get(); })
      .property("SystemCanvas", [](const UIRoot& r) -> engine::Transform* { return r.SystemCanvas.get(); })
      .property("LoadingCanvas", [](const UIRoot& r) -> engine::Transform* { return r.LoadingCanvas.get(); })
      .property("UICamera", [](const UIRoot& r) -> engine::Component* { return r.UICamera.get(); })
      .property("EventSystem", [](const UIRoot& r) -> engine::Component* { return r.EventSystem.get(); });

  b.Class<UIPanel, engine::Behaviour>("K4Engine.UIPanel")
      .property(
          "Status", [](const UIPanel& p) { return p.Status; },
          [](UIPanel& p, UIPanel::E_ActivityStatus s) { p.Status = s; })
      .property("RectTransform", [](UIPanel& p) -> engine::Transform* { return p.RectTransform(); })
      .property("m_LuaPanelName", [](const UIPanel& p) { return p.m_LuaPanelName; })
      .property("m_JsonData", [](const UIPanel& p) { return p.JsonData(); })
      .property(
          "m_Injections", [](const UIPanel& p) { return std::make_shared<Injections>(Injections{p.m_Injections}); },
          [](UIPanel& p, std::vector<UIInjection> injections) { p.m_Injections = std::move(injections); })
      .method("Init", [](UIPanel& p, std::optional<std::string> json) { p.Init(json.value_or("")); })
      .method<&UIPanel::Close>("Close")
      .method<&UIPanel::OnKeyBackPress>("OnKeyBackPress")
      .method<&UIPanel::UnInit>("UnInit");
  b.Enum<UIPanel::E_ActivityStatus>(
      "K4Engine.UIPanel.E_ActivityStatus",
      {{"Visibled", UIPanel::E_ActivityStatus::Visibled}, {"InVisible", UIPanel::E_ActivityStatus::InVisible}});

  b.Class<UIPanelManager>("K4Engine.UIPanelManager")
      .static_property("Instance", [] { return UIPanelManager::Instance(); })
      .property("UIRoot", [](UIPanelManager& m) { return m.GetUIRoot(); })
      .property("current", [](const UIPanelManager& m) { return m.Current(); })
      .property("IsKeyBackPress", [](const UIPanelManager& m) { return m.BackKeyWaiting(); })
      .method("Open", [](UIPanelManager& m, std::string name,
                         std::optional<std::string> json) { return m.Open(name, json.value_or("")); })
      .method("Close", [](UIPanelManager& m, const std::string& name) { m.Close(name); })
      .method("Hide", [](UIPanelManager& m, const std::string& name) { m.Hide(name); })
      .method("Show", [](UIPanelManager& m, const std::string& name) { m.Show(name); })
      .method("IsOpen", [](const UIPanelManager& m, const std::string& name) { return m.IsOpen(name); })
      .method<&UIPanelManager::CloseAll>("CloseAll")
      .method<&UIPanelManager::UnInit>("UnInit")
      .method<&UIPanelManager::OnKeyBackPress>("OnKeyBackPress")
      .method<&UIPanelManager::Update>("Update");
}

}  // namespace kel::bindings
