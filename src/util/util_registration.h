// Registers the utilities' component types (routine runners, the scene object pool, the frame
// rate overlay) with a component registry.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace kel::util {

void register_util_components(engine::ComponentRegistry& registry);

}  // namespace kel::util
