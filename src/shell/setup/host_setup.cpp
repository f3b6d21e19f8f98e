/*
 * Connects the host's subsystems to an engine instance. PrepareHost runs the whole sequence:
 * hooks, component types, paths, module reader, live reload in development runs, and last the
 * platform. The hooks can also be installed alone, since they need no runtime.
 */
#include "shell/setup/host_setup.h"

#include "ascii/ascii_registration.h"
#include "assets/k4_sprite_atlas_loader.h"
#include "audio/sound_registration.h"
#include "engine/object/runtime.h"
#include "engine/scene/component_types.h"
#include "gpuanim/gpuanim_registration.h"
#include "i18n/i18n_registration.h"
#include "script/bindings/bindings_modules.h"
#include "script/lua_env.h"
#include "sdk/desktop_platform.h"
#include "shell/app_main.h"
#include "shell/bundle_module_reader.h"
#include "shell/config/path_config.h"
#include "shell/setup/live_reload.h"
#include "shell/shell_registration.h"
#include "stage/stage_registration.h"
#include "tasks/tasks_registration.h"
#include "ui/button_registration.h"
#include "ui/loop_list_registration.h"
#include "ui/panel_registration.h"
#include "ui/shaped_image_registration.h"
#include "util/util_registration.h"

namespace kel::setup {

// All subsystems fill the one registry passed in; a new subsystem's component types need their
// call added here.
void register_host_components(engine::ComponentRegistry& registry) {
  util::register_util_components(registry);
  tasks::register_tasks_components(registry);
  shell::register_shell_components(registry);
  ui::register_panel_components(registry);
  ui::register_shaped_image_components(registry);
  ui::register_button_components(registry);
  ui::register_loop_list_components(registry);
  kel::ascii::register_ascii_components(registry);
  kel::i18n::register_i18n_components(registry);
  kel::audio::register_sound_components(registry);
  kel::stage::register_stage_components(registry);
  kel::gpuanim::register_gpuanim_components(registry);
}

void InstallHostHooks() {
  K4Engine::LuaEnv::SetHostBinder(&bindings::BindHostModules);
  // The lambda asks for the main component each time it is called instead of capturing it, so the
  // hook can be set before that component exists.
  K4Engine::K4SpriteAtlasLoader::SetRoutineOwner([]() -> engine::Behaviour* { return AppMain::Instance(); });
}

void PrepareHost(engine::Runtime& runtime) {
  InstallHostHooks();
  register_host_components(engine::component_registry(runtime));
  PathConfig::Init();
  shell::InstallBundleModuleReader();
  // The watched folder comes from the engine's data path, not from Init(): a data folder "/game"
  // gives "/game/LuaScripts/". It is fixed at first use, so the data path must be set before this.
  if (runtime.application().developmentRun) InstallLiveReload(runtime, PathConfig::LuaFilePath_Editor());
  // The platform services answer as a desktop does; kel run --sdk gives it a sandbox.
  engine::set_platform(runtime, sdk::make_desktop_platform(runtime));
}

}  // namespace kel::setup
