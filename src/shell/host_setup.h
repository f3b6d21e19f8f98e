// Readies the host on an engine instance before its first scene loads: every host component type
// registered (the one list of them), the writable paths fixed, and the script host's module
// texts read through the asset loaders. kel run calls it; so do tests that boot a package.
#pragma once

namespace engine {
class ComponentRegistry;
class Runtime;
}  // namespace engine

namespace K4Engine {

// Every host subsystem's component types.
void register_host_components(engine::ComponentRegistry& registry);

// After the application's package and persistent-data paths are set.
void PrepareHost(engine::Runtime& runtime);

}  // namespace K4Engine
