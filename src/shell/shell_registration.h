// Registers the application shell's component types (the main component, the boot component, the
// initial panel, the script host's manager) with a component registry.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace kel::shell {

void register_shell_components(engine::ComponentRegistry& registry);

}  // namespace kel::shell
