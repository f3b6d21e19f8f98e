// Registers the task scheduler's component types (its frame drivers) with a component registry.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace kel::tasks {

void register_tasks_components(engine::ComponentRegistry& registry);

}  // namespace kel::tasks
