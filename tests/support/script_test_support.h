// Helpers for tests that run real Lua through the host: run a chunk, or run it and take the
// script error it raises.
#pragma once

#include <string>
#include <string_view>

#include "script/lua_env.h"

namespace kel::test {

// Runs `code` as the chunk "test"; a script error fails the test with its message.
void RunLua(const K4Engine::LuaEnv& env, std::string_view code);
// Runs `code` and returns the message of the error it raises ("" when it raises none).
std::string LuaError(const K4Engine::LuaEnv& env, std::string_view code);

}  // namespace kel::test
