#include "script/bridge/interrupt_hook.h"

#include <string>

#include "engine/base/interrupt.h"
#include "script/bridge/script_budget.h"
#include "script/bridge/state_life.h"

namespace kel::bridge {

namespace {

// "function 'Update'" or where it was defined, for the budget's error. A function the host called
// has no name the interpreter knows (its caller is no Lua code); the host's own message names it.
std::string running_function(lua_State* L, lua_Debug* ar) {
  lua_getinfo(L, "nS", ar);
  if (ar->name) return std::string("function '") + ar->name + "'";
  if (ar->what && std::string(ar->what) == "main") return "the main chunk";
  return "the function of line " + std::to_string(ar->linedefined);
}

void count_hook(lua_State* L, lua_Debug* ar) {
  if (engine::take_script_interrupt()) luaL_error(L, "%s", kInterruptedMessage);
  StateLife& life = life_of(L);
  if (life.depth == 0) return;
  if (lua_gethookcount(L) != kInterruptCheckInstructions) {
    // Left at every instruction by a spent budget (below); a new call has a new one.
    if (life.budget_checks_left > 0) lua_sethook(L, &count_hook, LUA_MASKCOUNT, kInterruptCheckInstructions);
  } else if (--life.budget_checks_left > 0) {
    return;
  }
  if (life.budget_checks_left > 0) return;
  // Spent: fail at every instruction from now on, so a script's pcall around the loop cannot
  // catch the error and go on; the error reaches the host.
  lua_sethook(L, &count_hook, LUA_MASKCOUNT, 1);
  const std::string what = running_function(L, ar);
  lua_getinfo(L, "Sl", ar);
  // The place is the running function's: luaL_error's would be its caller's.
  if (ar->currentline > 0) {
    lua_pushfstring(L, "%s:%d: ", ar->short_src, ar->currentline);
  } else {
    lua_pushstring(L, "");
  }
  lua_pushfstring(L,
                  "%s %I instructions in %s (a loop that never ends? kel run --script-budget or "
                  "m_ScriptInstructionBudget in GameConfig sets the budget)",
                  kBudgetMessage, static_cast<lua_Integer>(script_budget().instructions), what.c_str());
  lua_concat(L, 2);
  lua_error(L);
}

}  // namespace

void start_call_budget(StateLife& life) {
  if (life.depth == 0) life.budget_checks_left = budget_checks(script_budget().instructions);
}

void install_interrupt_hook(lua_State* L) { lua_sethook(L, &count_hook, LUA_MASKCOUNT, kInterruptCheckInstructions); }

}  // namespace kel::bridge
