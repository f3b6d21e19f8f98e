#include "ui/panel_registration.h"

#include "engine/content/component_registry.h"
#include "ui/ui_panel.h"
#include "ui/ui_panel_config.h"
#include "ui/ui_root.h"

namespace K4Engine {

void register_panel_components(engine::ComponentRegistry& r) {
  r.add<UIRoot>(UIRoot::kTypeName)
      .field("NormalCanvas", &UIRoot::NormalCanvas)
      .field("ModalCanvas", &UIRoot::ModalCanvas)
      .field("TipsCanvas", &UIRoot::TipsCanvas)
      .field("SystemCanvas", &UIRoot::SystemCanvas)
      .field("LoadingCanvas", &UIRoot::LoadingCanvas)
      .field("UICamera", &UIRoot::UICamera)
      .field("EventSystem", &UIRoot::EventSystem);
  r.add<UIPanelConfig>(UIPanelConfig::kTypeName).field("panelType", &UIPanelConfig::panelType);
  r.add<UIPanel>(UIPanel::kTypeName)
      .field("m_LuaPanelName", &UIPanel::m_LuaPanelName)
      .field("m_Injections", &UIPanel::m_Injections);
}

}  // namespace K4Engine
