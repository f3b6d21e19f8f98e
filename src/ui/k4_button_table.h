// The scripts' table "K4Button" as the host calls it: fetched from the interpreter's globals by
// the buttons and toggles that report their clicks to it.
#pragma once

#include <memory>

#include "script/contract/ilua_k4_button.h"

namespace kel::ui {

// The global table "K4Button" of the current interpreter; nullptr when there is no interpreter
// or no such table (a value that is not a table counts as none).
std::shared_ptr<ILua_K4Button> FetchK4ButtonTable();

}  // namespace kel::ui
