// Registers the task scheduler's component types (its frame drivers) with a component registry.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace QNPackage {

void register_tasks_components(engine::ComponentRegistry& registry);

}  // namespace QNPackage
