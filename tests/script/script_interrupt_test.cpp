// Error texts that name source files (chunk names mapped to the files they come from) and the
// interrupt check that stops a script stuck in a loop when Ctrl-C or the quit key asks.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/interrupt.h"
#include "script/bridge/bridge.h"
#include "script/bridge/chunk_sources.h"
#include "script/bridge/interrupt_hook.h"
#include "script/lua_env.h"
#include "support/script_test_support.h"

namespace {

using K4Engine::LuaEnv;
using kel::test::LuaError;
using kel::test::RunLua;
namespace bridge = kel::bridge;

TEST(ChunkSources, PlacesAreRewrittenOnlyForRecordedChunksFollowedByALine) {
  bridge::StateLife life;
  bridge::set_chunk_source(life, "@TitlePanel", "LuaScripts/panels/TitlePanel.lua");
  bridge::set_chunk_source(life, "luascript/b_lua/util_deep.lua.txt", "LuaScripts/util/deep.lua");
  struct Case {
    const char* text;
    const char* want;
  };
  const Case cases[] = {
      {"TitlePanel:11: boom", "LuaScripts/panels/TitlePanel.lua:11: boom"},
      {"x\n\tTitlePanel:3: in function <TitlePanel:2>",
       "x\n\tLuaScripts/panels/TitlePanel.lua:3: in function "
       "<LuaScripts/panels/TitlePanel.lua:2>"},
      {"luascript/b_lua/util_deep.lua.txt:2: deep", "LuaScripts/util/deep.lua:2: deep"},
      // Not a place: no line number, a longer name, a name inside another word.
      {"UIPanel TitlePanel: Update failed", "UIPanel TitlePanel: Update failed"},
      {"MyTitlePanel:3: x", "MyTitlePanel:3: x"},
      {"panels/TitlePanel:3: x", "panels/TitlePanel:3: x"},
      {"TitlePanel:", "TitlePanel:"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(bridge::with_source_paths(life, c.text), c.want) << c.text;
}

TEST(ScriptInterrupt, AStuckLoopFailsAtTheNextCheckAndTheRequestIsUsedOnce) {
  LuaEnv env;
  RunLua(env,
         "function spin() while true do end end; function spin_in_a_coroutine() "
         "local co = coroutine.wrap(function() while true do end end); co() end");
  for (const char* call : {"spin()", "spin_in_a_coroutine()"}) {
    engine::request_script_interrupt();
    const std::string error = LuaError(env, call);
    EXPECT_NE(error.find(bridge::kInterruptedMessage), std::string::npos) << call << ": " << error;
    EXPECT_FALSE(engine::script_interrupt_pending());
  }
  // Taken: the next call runs as usual.
  RunLua(env, "local n = 0; for i = 1, 100000 do n = n + i end; assert(n == 5000050000)");
}

}  // namespace
