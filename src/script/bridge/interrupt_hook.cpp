#include "script/bridge/interrupt_hook.h"

#include "engine/base/interrupt.h"

namespace kel::bridge {

namespace {

void interrupt_check(lua_State* L, lua_Debug*) {
  if (engine::take_script_interrupt()) luaL_error(L, "%s", kInterruptedMessage);
}

}  // namespace

void install_interrupt_hook(lua_State* L) {
  lua_sethook(L, &interrupt_check, LUA_MASKCOUNT, kInterruptCheckInstructions);
}

}  // namespace kel::bridge
