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

// Both the reader and the writer of the injection array's indexer call this before touching the
// items. With 3 injections, 0 to 2 pass while 3 and -1 throw; with none, every index throws. The
// sign is tested before the cast to unsigned, so the comparison with size only sees values that
// the cast leaves unchanged.
void check_injection_index(size_t size, int64_t i) {
  if (i < 0 || static_cast<uint64_t>(i) >= size)
    throw std::out_of_range("index " + std::to_string(i) + " outside 0.." + std::to_string(size) + "-1");
}

// Registers the injection itself and then the array type that carries a panel's injections. Both
// work on values: an injection read from an array is a separate object, so a change to its name or
// value reaches the array only when the script assigns it back.
void bind_injections(Binder& b) {
  b.Class<UIInjection>("K4Engine.UIInjection",
                       "A named object handed to a panel's script: the script sees value as a global called name.")
      .constructor({"An injection of an object under a name.", "name, value"},
                   [](std::optional<std::string> name, engine::Object* value) {
                     // A missing name is stored as an empty string instead of being refused. The
                     // object goes into an engine::Ref, the same handle the value property reads
                     // and replaces.
                     return UIInjection{name.value_or(""), engine::Ref<engine::Object>(value)};
                   })
      .property(
          "name", "The global name the script sees it under.", [](const UIInjection& i) { return i.name; },
          [](UIInjection& i, std::string name) { i.name = std::move(name); })
      .property(
          "value", "The object (or component) it hands over; nil once destroyed.",
          [](const UIInjection& i) { return i.value.get(); },
          [](UIInjection& i, engine::Object* value) { i.value = engine::Ref<engine::Object>(value); });
  // Length and the # operator give the same count, but valid indexes run from 0 to that count
  // minus 1. A script loop written the Lua way, from 1 to #array, would miss the first injection
  // and fail on the last step.
  b.Class<Injections>("K4Engine.UIInjectionArray", "A panel's injections, indexed from 0.")
      .property("Length", "The number of injections.",
                [](const Injections& a) { return static_cast<int32_t>(a.items.size()); })
      .indexer(
          "The injection at an index from 0 (a copy); assigning replaces it; an index outside the array is an error.",
          [](const Injections& a, int64_t i) -> UIInjection {
            // The vector's own [] does no range check, so this has to come first. The result is
            // returned by value: setting a[0].name changes the copy and leaves the array as it
            // was.
            check_injection_index(a.items.size(), i);
            return a.items[static_cast<size_t>(i)];
          },
          [](Injections& a, int64_t i, UIInjection v) {
            // An assignment can replace an injection but not append one. With 2 injections, index
            // 2 throws instead of growing the array.
            check_injection_index(a.items.size(), i);
            a.items[static_cast<size_t>(i)] = std::move(v);
          })
      .meta("__len", "The number of injections (#array).",
            [](const Injections& a) { return static_cast<int32_t>(a.items.size()); });
}

}  // namespace

// Entry point for the panel framework's types: injections first, then the panel config, the UI
// root, the panel and last the manager. Each enum is registered beside the class that uses it.
void BindPanels(Binder& b) {
  bind_injections(b);

  // The setter only stores the new layer in the config. Nothing in it moves a panel to another
  // canvas.
  b.Class<UIPanelConfig, engine::Behaviour>("K4Engine.UIPanelConfig",
                                            "A panel template's layer: which canvas of the UI root it opens on.")
      .property(
          "panelType", "The layer, a K4Engine.UIPanelConfig.E_PanelType value.",
          [](const UIPanelConfig& c) { return c.panelType; },
          [](UIPanelConfig& c, UIPanelConfig::E_PanelType t) { c.panelType = t; });
  // The names are paired with their values by hand, so a layer added to the C++ enum stays unknown
  // to scripts until it gets an entry here. Its canvas would also need a property on UIRoot below.
  b.Enum<UIPanelConfig::E_PanelType>("K4Engine.UIPanelConfig.E_PanelType",
                                     "The five panel layers, bottom to top: Normal, Modal, Tips, System, Loading.",
                                     {{"Normal", UIPanelConfig::E_PanelType::Normal},
                                      {"Modal", UIPanelConfig::E_PanelType::Modal},
                                      {"Tips", UIPanelConfig::E_PanelType::Tips},
                                      {"System", UIPanelConfig::E_PanelType::System},
                                      {"Loading", UIPanelConfig::E_PanelType::Loading}});

  // All these properties have a getter and no setter, so a script can work with the root's objects
  // but cannot swap them for others. The canvases come back as transforms, ready to be used as
  // parents, while the camera and the event system come back as plain components.
  b.Class<UIRoot, engine::Behaviour>("K4Engine.UIRoot",
                                     "The UI root: one canvas per panel layer, the UI camera and the event system.")
      .property("NormalCanvas", "The canvas of Normal panels.",
                [](const UIRoot& r) -> engine::Transform* { return r.NormalCanvas.get(); })
      .property("ModalCanvas", "The canvas of Modal panels.",
                [](const UIRoot& r) -> engine::Transform* { return r.ModalCanvas.get(); })
      .property("TipsCanvas", "The canvas of Tips panels.",
                [](const UIRoot& r) -> engine::Transform* { return r.TipsCanvas.get(); })
      .property("SystemCanvas", "The canvas of System panels.",
                [](const UIRoot& r) -> engine::Transform* { return r.SystemCanvas.get(); })
      .property("LoadingCanvas", "The canvas of Loading panels (tap effects show there).",
                [](const UIRoot& r) -> engine::Transform* { return r.LoadingCanvas.get(); })
      .property("UICamera", "The UI camera.", [](const UIRoot& r) -> engine::Component* { return r.UICamera.get(); })
      .property("EventSystem", "The event system that sends pointer events.",
                [](const UIRoot& r) -> engine::Component* { return r.EventSystem.get(); });

  // Status writes the field directly and calls nothing else on the panel. m_Injections builds a
  // fresh array at each read, so an edit takes three steps: read the array into a local, change
  // its elements, then assign it back. Writing p.m_Injections[0] = x in one go changes a temporary
  // copy, and the panel keeps its old list. Init turns a missing json into an empty string.
  b.Class<UIPanel, engine::Behaviour>(
       "K4Engine.UIPanel", "A panel made from a template in ui/b_panels and driven by its script panels/NAME.")
      .property(
          "Status", "Whether it shows (a K4Engine.UIPanel.E_ActivityStatus value).",
          [](const UIPanel& p) { return p.Status; }, [](UIPanel& p, UIPanel::E_ActivityStatus s) { p.Status = s; })
      .property("RectTransform", "The panel's rectangle transform.",
                [](UIPanel& p) -> engine::Transform* { return p.RectTransform(); })
      .property("m_LuaPanelName", "The name of its template and script.",
                [](const UIPanel& p) { return p.m_LuaPanelName; })
      .property("m_JsonData", "The text the last Open gave it.", [](const UIPanel& p) { return p.JsonData(); })
      .property(
          "m_Injections", "Its injections (a copy; assigning replaces them).",
          [](const UIPanel& p) { return std::make_shared<Injections>(Injections{p.m_Injections}); },
          [](UIPanel& p, std::vector<UIInjection> injections) { p.m_Injections = std::move(injections); })
      .method("Init", {"Runs its script and Init() the first time, then OnPrepareOpen(json) on every call.", "json"},
              [](UIPanel& p, std::optional<std::string> json) { p.Init(json.value_or("")); })
      .method<&UIPanel::Close>("Close", "Closes the panel (its OnPrepareClose runs).")
      .method<&UIPanel::OnKeyBackPress>("OnKeyBackPress", "Passes the back key to the panel's OnBackKeyPressed.")
      .method<&UIPanel::UnInit>("UnInit",
                                "Tears the panel down: its OnDestroy runs, its script environment is dropped.");
  // Scripts reach these values by the quoted names, so the spelling here is part of the script
  // interface: renaming Visibled would break each script that uses it.
  b.Enum<UIPanel::E_ActivityStatus>(
      "K4Engine.UIPanel.E_ActivityStatus", "Whether a panel shows: Visibled or InVisible.",
      {{"Visibled", UIPanel::E_ActivityStatus::Visibled}, {"InVisible", UIPanel::E_ActivityStatus::InVisible}});

  // Panels are addressed by name here, not by object. Instance hands out a plain pointer, which
  // fits the process-long lifetime declared for the manager in panel_script_types.h. Reading
  // UIRoot may create the root, which is why its getter takes a non-const manager, unlike current
  // and IsKeyBackPress. The back key takes two steps: OnKeyBackPress records it, IsKeyBackPress
  // reports it as waiting, and Update deals with it.
  b.Class<UIPanelManager>("K4Engine.UIPanelManager",
                          "Opens, closes and stacks the panels on the UI root's layers; handles the back key.")
      .static_property("Instance", "The panel manager.", [] { return UIPanelManager::Instance(); })
      .property("UIRoot", "The UI root, made from Resources/UIRoot.prefab on first use.",
                [](UIPanelManager& m) { return m.GetUIRoot(); })
      .property("current", "The top panel that is open, or nil.", [](const UIPanelManager& m) { return m.Current(); })
      .property("IsKeyBackPress", "Whether a back key waits for the next frame step.",
                [](const UIPanelManager& m) { return m.BackKeyWaiting(); })
      .method("Open",
              {"Opens a panel by name (its template loaded on first use), handing json to its OnPrepareOpen; the "
               "panel, or nil when it cannot be made.",
               "name, json"},
              [](UIPanelManager& m, std::string name, std::optional<std::string> json) {
                // A missing json becomes an empty string, so Open receives the same argument for
                // nil as for "".
                return m.Open(name, json.value_or(""));
              })
      .method("Close", {"Closes an open panel.", "name"},
              [](UIPanelManager& m, const std::string& name) { m.Close(name); })
      .method("Hide", {"Hides an open panel without closing it.", "name"},
              [](UIPanelManager& m, const std::string& name) { m.Hide(name); })
      .method("Show", {"Shows a hidden panel again.", "name"},
              [](UIPanelManager& m, const std::string& name) { m.Show(name); })
      .method("IsOpen", {"Whether a panel is open.", "name"},
              [](const UIPanelManager& m, const std::string& name) { return m.IsOpen(name); })
      .method<&UIPanelManager::CloseAll>("CloseAll", "Closes every open panel.")
      .method<&UIPanelManager::UnInit>("UnInit", "Tears every panel down (at quit).")
      .method<&UIPanelManager::OnKeyBackPress>("OnKeyBackPress",
                                               "Asks for the back key to be handled at the next frame step.")
      .method<&UIPanelManager::Update>("Update",
                                       "The frame step: handles a waiting back key (the main component calls it).");
}

}  // namespace kel::bindings
