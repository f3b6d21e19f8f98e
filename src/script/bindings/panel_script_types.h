// How the panel framework's types cross into scripts; included by every bindings file that
// passes them, so all agree.
#pragma once

#include "script/bridge/box.h"
#include "ui/ui_injection.h"
#include "ui/ui_panel_manager.h"

// Made on first use and kept to the end of the process.
KEL_SCRIPT_PROCESS_LIFETIME(K4Engine::UIPanelManager);
// A name and an object handle, copied into scripts.
KEL_SCRIPT_VALUE_TYPE(K4Engine::UIInjection);
