// Registers the 2D collider with a component registry as "engine.PolygonCollider2D", so prefabs
// and scenes can give objects a hit shape.
#pragma once

namespace engine {

class ComponentRegistry;

void register_physics_components(ComponentRegistry& registry);

}  // namespace engine
