/*
 * Binds the panel components' type names and field names to their classes and members, one add
 * call per type.
 */
#include "ui/panel_registration.h"

#include "engine/content/component_registry.h"
#include "ui/ui_panel.h"
#include "ui/ui_panel_config.h"
#include "ui/ui_root.h"

namespace kel::ui {

void register_panel_components(engine::ComponentRegistry& r) {
  // The field names are plain strings: renaming a member does not rename its field, and data that
  // uses a name depends on the string staying as it is.
  r.add<K4Engine::UIRoot>(K4Engine::UIRoot::kTypeName)
      .field("NormalCanvas", &K4Engine::UIRoot::NormalCanvas)
      .field("ModalCanvas", &K4Engine::UIRoot::ModalCanvas)
      .field("TipsCanvas", &K4Engine::UIRoot::TipsCanvas)
      .field("SystemCanvas", &K4Engine::UIRoot::SystemCanvas)
      .field("LoadingCanvas", &K4Engine::UIRoot::LoadingCanvas)
      .field("UICamera", &K4Engine::UIRoot::UICamera)
      .field("EventSystem", &K4Engine::UIRoot::EventSystem);
  r.add<K4Engine::UIPanelConfig>(K4Engine::UIPanelConfig::kTypeName)
      .field("panelType", &K4Engine::UIPanelConfig::panelType);
  r.add<K4Engine::UIPanel>(K4Engine::UIPanel::kTypeName)
      .field("m_LuaPanelName", &K4Engine::UIPanel::m_LuaPanelName)
      .field("m_Injections", &K4Engine::UIPanel::m_Injections);
}

}  // namespace kel::ui
