// The component types an engine instance's prefabs and scenes may name: the engine's own and the
// UI's are registered when the registry is first asked for; the host adds its own at start.
#pragma once

namespace engine {

class ComponentRegistry;
class Runtime;

ComponentRegistry& component_registry(Runtime& runtime);

}  // namespace engine
