// Readies the host on an engine instance before its first scene loads: every host component type
// registered (the one list of them), the writable paths fixed, and the script host's module
// texts read through the asset loaders. kel run calls it; so do tests that boot a package.
#pragma once

namespace engine {
class ComponentRegistry;
class Runtime;
}  // namespace engine

namespace kel::setup {

// Every host subsystem's component types.
void register_host_components(engine::ComponentRegistry& registry);

// Points the lower layers at the layers above them: new interpreters get the script bindings,
// sprite-atlas loads run on the main component. Part of PrepareHost; tests that make
// interpreters without booting call it alone.
void InstallHostHooks();

// After the application's package and persistent-data paths are set. Installs the desktop
// platform without a sandbox.
void PrepareHost(engine::Runtime& runtime);

}  // namespace kel::setup
