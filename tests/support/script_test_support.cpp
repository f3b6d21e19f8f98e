/*
 * Runs Lua chunks for tests: RunLua turns a standard exception into a test failure, while LuaError
 * returns a ScriptError's message and lets other exceptions through.
 */
#include "support/script_test_support.h"

#include <gtest/gtest.h>

namespace kel::test {

void RunLua(const K4Engine::LuaEnv& env, std::string_view code) {
  try {
    env.DoString(code, "test");
  } catch (const std::exception& e) {
    ADD_FAILURE() << "script failed: " << e.what();
  }
}

std::string LuaError(const K4Engine::LuaEnv& env, std::string_view code) {
  try {
    env.DoString(code, "test");
  } catch (const kel::bridge::ScriptError& e) {
    return e.what();
  }
  return {};
}

}  // namespace kel::test
