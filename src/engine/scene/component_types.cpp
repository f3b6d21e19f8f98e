/*
 * Finds the runtime's component registry or, on the first call, creates it and fills it with the
 * engine, UI, audio, physics and render types, so later calls return the same registry without
 * registering anything twice.
 */
#include "engine/scene/component_types.h"

#include <memory>

#include "engine/audio/audio_registration.h"
#include "engine/content/component_registry.h"
#include "engine/object/runtime.h"
#include "engine/physics/physics_registration.h"
#include "engine/render/render_registration.h"
#include "engine/ui/ui_registration.h"

namespace engine {

ComponentRegistry& component_registry(Runtime& runtime) {
  if (auto* registry = runtime.find_subsystem<ComponentRegistry>()) return *registry;
  auto& registry = runtime.add_subsystem(std::make_unique<ComponentRegistry>());
  register_engine_components(registry);
  register_ui_components(registry);
  register_audio_components(registry);
  register_physics_components(registry);
  register_render_components(registry);
  return registry;
}

}  // namespace engine
