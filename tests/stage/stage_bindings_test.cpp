// The path finder as game scripts use it, from real Lua: the three forms of a map (a scene's
// obstacle array, strings of bytes, tables of numbers), the path list that is the same object
// every time, nodes that stay usable after a new map, a short map as a script error, and the
// segment test.
#include <gtest/gtest.h>

#include "ascii/ascii_scene.h"
#include "engine/object/runtime.h"
#include "script/lua_env.h"
#include "support/script_test_support.h"

namespace {

using kel::test::LuaError;
using kel::test::RunLua;

// Each test gets its own clock, runtime and Lua environment, so a global such as "scene" set by
// one test is not there in the next. Members are destroyed in reverse order, which takes the Lua
// environment down before the runtime.
class StageBindings : public ::testing::Test {
 protected:
  // Declared before rt, whose initialiser uses it: members are constructed in the order they are
  // declared.
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  K4Engine::LuaEnv env;
};

TEST_F(StageBindings, TheThreeFormsOfAMapGiveTheSamePath) {
  // The wall at (1, 1) lies straight between the start (0, 1) and the goal (2, 1). Steps are never
  // diagonal here, so the path has four cells, with the start left out and the goal last. Going
  // round through row 2 would be just as long, so the expected cells also fix how the tie is
  // settled. The path is indexed from 0, unlike a Lua table.
  RunLua(env, R"lua(
    -- A 3 x 3 map with a wall in the middle, indexed [column][row].
    local forms = {
      strings = {"\0\0\0", "\0\1\0", "\0\0\0"},
      tables = {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}},
      mixed = {"\0\0\0", {0, 1, 0}, host.System.Int32Array({0, 0, 0})},
    }
    for name, map in pairs(forms) do
      local finder = host.AStar()
      finder:Init(map, 3, 3)
      assert(finder.rowCount == 3 and finder.columnCount == 3, name)
      finder:FindingPath(host.engine.Vector2(0, 1), host.engine.Vector2(2, 1))
      local path = finder:GetPath()
      assert(path.Count == 4 and #path == 4, name)
      local cells = {}
      for i = 0, path.Count - 1 do cells[#cells + 1] = path[i].x .. "," .. path[i].y end
      assert(table.concat(cells, " ") == "0,0 1,0 2,0 2,1", name .. ": " .. table.concat(cells, " "))
      assert(finder.grid:GetValue(1, 1).isWall and not finder.grid:GetValue(0, 1).isWall, name)
    end
  )lua");
}

// Init takes the row count before the column count, here 1 and 3. With a single row there is no
// way round the wall at (1, 0), and a search that finds nothing leaves an empty path instead of
// raising an error.
TEST_F(StageBindings, ASceneObstacleArrayIsAMap) {
  env.Global().Set("scene", ASCIIScene::FromJson(R"({"xAmount": 3, "yAmount": 1, "obstacle": [[0], [1], [0]]})"));
  RunLua(env, R"lua(
    -- What ASCIIScene.obstacle gives: host arrays of integer arrays.
    local obstacle = scene.obstacle
    assert(obstacle.Length == 3)
    local finder = host.AStar()
    finder:Init(obstacle, 1, 3)
    finder:FindingPath(host.engine.Vector2(0, 0), host.engine.Vector2(2, 0))
    assert(finder:GetPath().Count == 0)
    assert(finder.grid:GetValue(1, 0).isWall)
  )lua");
}

// The scene's arrays are the scene's own: a script marking a cell blocked (or opening one)
// changes what the next AStar.Init reads, and so does a replaced column or cell.
TEST_F(StageBindings, AScriptWriteToTheObstacleArrayIsReadByAStar) {
  auto scene = ASCIIScene::FromJson(
      R"({"xAmount": 3, "yAmount": 2, "obstacle": [[0, 0], [0, 0], [0, 0]], "ids": [{"x": 1, "y": 1}]})");
  env.Global().Set("scene", scene);
  // path_length makes a new finder for each call, so each result comes from a fresh Init on the
  // array as it is then. With (1, 0) blocked the way is (0, 1), (1, 1), (2, 1), (2, 0), which is 4
  // cells. The three writes that must fail are column 3 of 3, cell 2 of 2, and a value too large
  // for 32 bits.
  RunLua(env, R"lua(
    local function path_length()
      local finder = host.AStar()
      finder:Init(scene.obstacle, 2, 3)
      finder:FindingPath(host.engine.Vector2(0, 0), host.engine.Vector2(2, 0))
      return finder:GetPath().Count
    end
    assert(path_length() == 2)       -- (1, 0) and (2, 0)
    scene.obstacle[1][0] = 1         -- one cell blocked: the path goes round it
    assert(scene.obstacle[1][0] == 1 and #scene.obstacle[1] == 2)
    assert(path_length() == 4)
    scene.obstacle[1] = {1, 1}       -- the whole column: no way through
    assert(path_length() == 0)
    local column = scene.obstacle[1]
    column[1] = 0                    -- a column read earlier writes through too
    assert(path_length() == 4)
    scene.ids[0].contentID = 9       -- a cell's fields as well
    assert(scene.ids[0].contentID == 9)
    for _, bad in ipairs({function() scene.obstacle[3] = {0, 0} end, function() column[2] = 1 end,
                          function() column[0] = 2^40 end}) do
      assert(not pcall(bad))
    end
  )lua");
  // Column 1 was replaced by {1, 1} and then had its second cell reopened, which gives {1, 0}. The
  // refused writes left no trace, and the C++ side sees the same arrays the script changed.
  EXPECT_EQ(scene->obstacle, (std::vector<std::vector<int32_t>>{{0, 0}, {1, 0}, {0, 0}}));
  EXPECT_EQ(scene->ids->at(0).contentID, 9);
  // A view of a map that was removed afterwards raises instead of reading freed data.
  EXPECT_NE(LuaError(env, "local o = scene.obstacle; scene.obstacle = nil; return o[0]").find("no obstacle map"),
            std::string::npos);
}

TEST_F(StageBindings, NodesListsAndIdentity) {
  // Each straight step costs 10, so the goal two steps away has G 20 and H 0. The search stops
  // once the goal is closed: (0, 0), (1, 0) and (2, 0) are in the close set, while (0, 1) and (1,
  // 1) are still open. GetItem takes x 9 to the last column and y 0.9 to row 0. After the second
  // Init the old path stays until FindingPath runs; with start and goal equal, that search empties
  // it and closes one node.
  RunLua(env, R"lua(
    local finder = host.AStar()
    finder:Init({"\0\0", "\0\0", "\0\0"}, 2, 3)
    local path = finder:GetPath()
    finder:FindingPath(host.engine.Vector2(0, 0), host.engine.Vector2(2, 0))
    assert(finder:GetPath() == path and finder.m_Path == path)
    assert(path.Count == 2)
    local last = path[1]
    assert(last ~= finder:GetItem(host.engine.Vector3(-5, 0.5, 0)))
    assert(last == finder:GetItem(host.engine.Vector3(9, 0.9, 0)))
    assert(last.G == 20 and last.H == 0 and last.F == 20 and last.parent == path[0])
    assert(finder.m_CloseSet.Count == 3 and finder.m_CloseSet:Contains(last))
    assert(finder.m_OpenSet.Count == 2 and finder.m_OpenSet[0].y == 1)
    local around = finder:GetNeibourhood(last)
    assert(around.Count == 2 and around[0].x == 1 and around[1].y == 1)

    -- A new map: the old nodes and the list's contents stay readable until the next search.
    finder:Init({"\0"}, 1, 1)
    assert(path.Count == 2 and path[1] == last and last.parent.x == 1)
    finder:FindingPath(host.engine.Vector2(0, 0), host.engine.Vector2(0, 0))
    assert(path.Count == 0 and finder.m_CloseSet.Count == 1 and not finder.m_CloseSet:Contains(last))

    -- Scripts write the search's fields, and make nodes of their own.
    local own = host.AStar.NodeItem(true, 4, 5)
    assert(own.isWall and own.x == 4 and own.y == 5 and own.G == 0 and own.parent == nil)
    own.G = 7
    own.parent = own
    assert(own.F == 7 and own.parent == own)
  )lua");
  // A free node may be its own parent, as above, but a node that belongs to a grid refuses a
  // parent made outside that grid.
  EXPECT_NE(LuaError(env, R"lua(
    local finder = host.AStar()
    finder:Init({"\0"}, 1, 1)
    finder:GetItem(host.engine.Vector3(0, 0, 0)).parent = host.AStar.NodeItem(false, 0, 0)
  )lua")
                .find("a node's parent must be a node of the same grid"),
            std::string::npos);
  // G and parent can be written from a script, but a node's x cannot: the write raises an error.
  EXPECT_NE(LuaError(env, "host.AStar.NodeItem(false, 1, 2).x = 3").find("x"), std::string::npos);
}

TEST_F(StageBindings, AShortOrWrongMapIsAScriptError) {
  // The counts are rows first, then columns. "mapData column 1" counts from 0 and means the second
  // string, while "mapData[1][2]" counts from 1 as Lua does and means the second entry of the
  // first table.
  const struct {
    const char* code;
    const char* message;
  } cases[] = {
      {R"(host.AStar():Init({"\0\0", "\0"}, 2, 2))", "mapData column 1 has 1 entries, fewer than the row count 2"},
      {R"(host.AStar():Init({"\0\0"}, 2, 2))", "mapData has 1 columns, fewer than the column count 2"},
      {R"(host.AStar():Init({{0, "x"}}, 2, 1))", "mapData[1][2] is not a 32-bit integer"},
      {R"(host.AStar():Init(42, 1, 1))", "mapData is a number"},
      {R"(host.AStar():FindingPath(host.engine.Vector2(0, 0), host.engine.Vector2(1, 1)))", "before Init"},
  };
  for (const auto& c : cases) {
    const std::string error = LuaError(env, c.code);
    EXPECT_NE(error.find(c.message), std::string::npos) << c.code << "\n" << error;
  }
}

TEST_F(StageBindings, SegmentTestFromScripts) {
  // The first segment ends at x 2, exactly on the rectangle's left edge, and that touch counts.
  // The second never gets past x 1, so it misses. The third gives the larger pair of rectangle
  // values first and must still report a hit.
  RunLua(env, R"lua(
    local touches = host.MathHelper.IsLineIntersectRectangle
    assert(touches(0, 3, 2, 3, 2, 2, 4, 4) == true)
    assert(touches(0, 0, 1, 5, 2, 2, 4, 4) == false)
    assert(touches(1, 1, 5, 5, 4, 4, 2, 2) == true)
  )lua");
}

}  // namespace
