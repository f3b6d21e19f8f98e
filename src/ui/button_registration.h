// The component types of the game's buttons, toggles and long-press triggers, with the fields
// prefabs may set.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace kel::ui {

void register_button_components(engine::ComponentRegistry& registry);

}  // namespace kel::ui
