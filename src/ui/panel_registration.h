// Registers the panel framework's component types (K4Engine.UIRoot, K4Engine.UIPanel,
// K4Engine.UIPanelConfig) with a component registry, so templates can hold them.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace kel::ui {

void register_panel_components(engine::ComponentRegistry& registry);

}  // namespace kel::ui
