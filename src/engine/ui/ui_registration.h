// Registers the UI's component types (rect transforms, canvases, images, text, controls, the
// event system and the UI camera) with a component registry, under "engine.NAME", so prefabs and
// scenes can hold UI trees. The Runtime registers them at start with the engine's own types.
#pragma once

namespace engine {

class ComponentRegistry;

void register_ui_components(ComponentRegistry& registry);

}  // namespace engine
