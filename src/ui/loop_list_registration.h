// Registers the recycling list's component types (LoopList, LoopListItem) with a component
// registry, so templates can hold them.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace kel::ui {

void register_loop_list_components(engine::ComponentRegistry& registry);

}  // namespace kel::ui
