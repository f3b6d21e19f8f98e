/*
 * Passes a click to the scripts, then to the engine's toggle; a std::exception from the script is
 * reported and dropped, so the toggle still gets its click.
 */
#include "ui/k4_toggle.h"

#include <exception>
#include <string>

#include "engine/object/runtime.h"
#include "ui/k4_button_table.h"

namespace K4Engine {

void K4Toggle::OnPointerClick(engine::PointerEventData& eventData) {
  if (luaK4Button && !luaK4Button->IsAlive()) luaK4Button.reset();  // its interpreter was replaced
  // Tried again on each click until a table is found.
  if (!luaK4Button) luaK4Button = kel::ui::FetchK4ButtonTable();
  if (luaK4Button) {
    try {
      luaK4Button->OnClick(SoundID);
    } catch (const std::exception& e) {
      runtime().report_failure("K4Toggle " + gameObject().name() + ": K4Button.OnClick failed: " + e.what());
    }
  }
  engine::Toggle::OnPointerClick(eventData);
}

}  // namespace K4Engine
