/*
 * Runs a single Lua script against a live runtime to check that the engine bindings work together:
 * vector arithmetic, object properties, the transform hierarchy, component lookup and error
 * reporting. The script reaches C++ through host.engine, and its assertions carry the checks. The
 * runtime is created before the Lua environment, so the environment closes first.
 */
#include <gtest/gtest.h>
#include "engine/runtime.h"
#include "script/lua_env.h"
TEST(Smoke, Basic) {
  engine::ManualClock clock;
  engine::Runtime rt(clock);
  K4Engine::LuaEnv env;
  // The magnitude of (3, 4) is the root of 9 + 16, exactly 5. rawequal demands the very same Lua
  // value for the same game object, not just one that compares equal. Operations expected to raise
  // are wrapped in pcall so the script can go on.
  env.DoString(R"lua(
    local v = host.engine.Vector2(3, 4)
    assert(v.magnitude == 5, tostring(v.magnitude))
    local w = v + host.engine.Vector2(1, 1)
    assert(w.x == 4 and w.y == 5)
    assert(tostring(w) == "(4.00, 5.00)", tostring(w))
    local go = host.engine.GameObject("hello")
    assert(go.name == "hello")
    assert(go.transform.gameObject == go)
    assert(rawequal(go.transform.gameObject, go))
    go.transform.localPosition = host.engine.Vector3(1,2,3)
    assert(go.transform.localPosition.y == 2)
    local child = host.engine.GameObject("child")
    child.transform:SetParent(go.transform)
    assert(go.transform.childCount == 1)
    assert(go.transform:Find("child") == child.transform)
    assert(go:GetComponent(host.engine.Transform) == go.transform)
    assert(go:GetComponent("engine.Transform") == go.transform)
    assert(host.engine.KeyCode.F2 == 283)
    host.engine.Object.DestroyImmediate(child)
    local ok, err = pcall(function() return child.name end)
    assert(not ok and err:find("destroyed engine.GameObject"), err)
    print(err)
    local ok2, err2 = pcall(function() go.nosuch = 1 end)
    print(err2)
    local ok3, err3 = pcall(function() go.transform:SetParent(3) end)
    print(err3)
    local ok4, err4 = pcall(function() go.transform.GetChild(3) end)
    print(err4)
    print(host.engine.Time.frameCount, host.engine.Application.dataPath)
  )lua", "smoke");
}
