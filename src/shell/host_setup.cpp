/*
 * Registers the component types of five subsystems, then sets the writable paths and installs the
 * module reader.
 */
#include "shell/host_setup.h"

#include "ascii/ascii_components.h"
#include "engine/object/runtime.h"
#include "shell/bundle_module_reader.h"
#include "shell/path_config.h"
#include "shell/shell_components.h"
#include "tasks/tasks_components.h"
#include "ui/panel_components.h"
#include "util/util_components.h"

namespace K4Engine {

void register_host_components(engine::ComponentRegistry& registry) {
  register_util_components(registry);
  QNPackage::register_tasks_components(registry);
  register_shell_components(registry);
  register_panel_components(registry);
  register_ascii_components(registry);
}

// PathConfig::Init() takes no runtime and reads the current engine's path, so `runtime` must be
// the current one by then.
void PrepareHost(engine::Runtime& runtime) {
  register_host_components(runtime.component_registry());
  PathConfig::Init();
  InstallBundleModuleReader();
}

}  // namespace K4Engine
