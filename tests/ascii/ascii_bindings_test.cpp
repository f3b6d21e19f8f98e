// The ASCII types as game scripts use them, from real Lua on a packed game: a UI picture driven by
// name with Lua listeners (the same function is one listener), frame events, checked grid writes,
// scene descriptions with their arrays, the cell clicks of a picture, and the IUIASCIIObjectManager contract.
#include <gtest/gtest.h>

#include "ascii/ascii_cell_click.h"
#include "ascii/ascii_registration.h"
#include "ascii/ui_ascii_object.h"
#include "assets/k4_asset_bundle_loader.h"
#include "engine/ui/text.h"
#include "script/contract/iui_ascii_object_manager.h"
#include "script/lua_env.h"
#include "support/loader_fixture.h"
#include "support/motion_fixtures.h"
#include "support/script_test_support.h"
#include "support/ui_builder.h"

using namespace kel::test;

namespace {

std::string Bytes(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// Puts one looping "hitter" picture on a 4 x 2 grid and hands it to Lua as the global `picture`.
// The C++ side keeps pointers to the same label and component, so tests can check both ends.
class AsciiBindings : public LoaderFixture {
 protected:
  void SetUp() override {
    LoaderFixture::SetUp();
    // "hitter": two frames of 0 ms, the first with a hit event.
    ClipSpec clip = NumberedClip("Idle", 2, 0);
    // Only frame 0 of Idle carries the event, so it fires once per pass of the clip; listeners see
    // it as kind 0 with value 0.
    clip.frames[0].event = R"({"action": 0})";
    // The second clip gives scripts something to switch to with PlayWithName.
    game.add("ascii/b_motions", "hitter.bytes", Bytes(BuildMotionBytes({clip, NumberedClip("Atk", 1)})));
    game.add("ascii/b_scenes", "12.txt",
             R"({"xAmount": 30, "obstacle": [[0, 1], [1, 0]], "ids": [{"x": 4, "y": 5, "contentID": 6}]})");
    game.add("ascii/b_scenes", "13.txt", R"({"xAmount": "wide"})");
    use_package();
    K4Engine::K4AssetBundleLoader::PreLoadManifestFiles(std::vector<std::string>{"android"});
    auto& rect = make_rect(rt, "Picture", make_canvas(rt), fill());
    label = &rect.gameObject().AddComponent<engine::Text>();
    // SetUp packs no font file, and a label that already has a font keeps it.
    label->font = std::make_shared<engine::FontAsset>();
    label->SetText(GridTemplate(4, 2));
    auto made = std::make_unique<UIASCIIObject>();
    made->xAmount = 4;
    made->yAmount = 2;
    made->resName = {"hitter"};
    made->loop = true;
    picture = made.get();
    // The motion is loaded at this point, so the fields above have to be complete; `picture` stays
    // usable because the object now owns the component.
    rect.gameObject().AddComponent(std::move(made));
    env.Global().Set("picture", picture);
  }

  engine::Text* label = nullptr;
  UIASCIIObject* picture = nullptr;
  K4Engine::LuaEnv env;
};

}  // namespace

TEST_F(AsciiBindings, APictureDrivenByNameWithLuaListeners) {
  // The handlers are globals on purpose: the next chunk needs the same function values to remove
  // them.
  RunLua(env, R"lua(
    local p = picture
    assert(p.loop == true and p.xAmount == 4 and p.yAmount == 2)
    assert(p.resName.Length == 1 and p.resName[0] == "hitter")
    events, ends = {}, 0
    function onEvent(kind, value) events[#events + 1] = kind .. "/" .. value end
    function onEnd() ends = ends + 1 end
    p:AddEventListener("hitter", onEvent)
    p:AddEventListener("hitter", onEvent)      -- the same function: still one listener
    p:AddMotionEndListener("hitter", onEnd)
    p:AddMotionEndListener("nobody", onEnd)    -- no such motion: nothing
    p:SetX("hitter", 2)
    assert(p:GetX("hitter") == 2 and p:GetX("nobody") == 0 and p:GetY("hitter") == 0)
    assert(host.E_EventType.Hit == 0)
  )lua");
  // Idle has two frames of 0 ms, so two engine frames bring one hit event and one motion end.
  for (int i = 0; i < 2; ++i) frame();
  RunLua(env, R"lua(
    assert(#events == 1 and events[1] == "0/0", table.concat(events, ","))
    assert(ends == 1, ends)
    picture:RemoveEventListener("hitter", onEvent)
    picture:RemoveMotionEndListener("hitter", onEnd)
  )lua");
  // The clip loops, so these frames would raise both counts again if a listener were still
  // attached.
  for (int i = 0; i < 4; ++i) frame();
  // Load adds a second "hitter", and UnLoad takes that last one away again together with its own
  // Loop and clip changes. SetLoop afterwards therefore reaches the picture's original motion.
  RunLua(env, R"lua(
    assert(#events == 1 and ends == 1, "removed listeners are not called")
    local c = picture:Load("hitter")
    assert(c.resName == "hitter" and c.Loop == true)
    c.Loop = false
    c:PlayWithName("Atk")
    picture:UnLoad("hitter")
    picture:SetLoop("hitter", false)
    picture:ClearAllListeners("hitter")
  )lua");
  ASSERT_EQ(picture->controllers().size(), 1u);
  EXPECT_FALSE(picture->controllers()[0]->Loop());
}

TEST_F(AsciiBindings, AFailingLuaListenerIsLoggedAndTheMotionGoesOn) {
  RunLua(env, R"lua(
    picture:AddMotionEndListener("hitter", function() error("boom") end)
  )lua");
  // A looping clip of two frames ends several times in six frames, so the failing listener is
  // called repeatedly.
  for (int i = 0; i < 6; ++i) frame();
  // Called again at every end, logged once (the repeats are counted).
  EXPECT_GE(rt.failure_count(), 2u);
  EXPECT_EQ(log.count("ASCII motion end listener failed"), 1) << log.text();
  // The log line carries the script's own error text, so the cause can be found from it.
  EXPECT_NE(log.text().find("boom"), std::string::npos);
}

TEST_F(AsciiBindings, GridWritesFromScriptsAreChecked) {
  // Column 3, row 1 is the last cell of the 4 x 2 grid and must still be accepted.
  RunLua(env, R"lua(
    picture:SetGridElement(3, 1, 65, 70, 70, 48, 48, 48, 48)
  )lua");
  // Column 4 is the first one past the valid range 0 to 3; the message names the grid's size.
  EXPECT_EQ(LuaError(env, "picture:SetGridElement(4, 0, 65, 48, 48, 48, 48, 48, 48)").find("outside the 4 x 2 grid") !=
                std::string::npos,
            true);
  EXPECT_NE(LuaError(env, "picture:SetGridElement(0, -1, 65, 48, 48, 48, 48, 48, 48)"), "");
}

TEST_F(AsciiBindings, SceneDescriptionsForScripts) {
  // Arrays appear with a zero-based index and a Length, unlike Lua tables. Members the file leaves
  // out read as 0, here yAmount, eventCount and artIndex, and an unknown id gives nil.
  RunLua(env, R"lua(
    local s = host.ASCIIScene.LoadSync(12)
    assert(s.xAmount == 30 and s.yAmount == 0 and s.eventCount == 0)
    assert(s.obstacle.Length == 2 and s.obstacle[0][1] == 1 and s.obstacle[1][0] == 1)
    assert(s.ids.Length == 1 and s.ids[0].x == 4 and s.ids[0].contentID == 6 and s.ids[0].artIndex == 0)
    assert(host.ASCIIScene.LoadSync(99) == nil)
    local g = host.GridInfo()
    g.x = 3
    assert(g.x == 3 and g.y == 0)
  )lua");
  // The C++ exception arrives as a Lua error that names both the file and the member.
  const std::string error = LuaError(env, "host.ASCIIScene.LoadSync(13)");
  EXPECT_NE(error.find("ascii/b_scenes/13.txt: \"xAmount\" must be a whole number"), std::string::npos) << error;
}

TEST_F(AsciiBindings, AScriptTableStandsForTheObjectManagerContract) {
  // The table's methods store what they receive in `self`, so a later chunk can compare it with
  // what C++ sent.
  RunLua(env, R"lua(
    manager = {}
    function manager:Add(tmp, name, clipName, loop, x, y)
      self.added = {tmp = tmp, first = name[0], count = name.Length, clip = clipName, loop = loop, x = x, y = y}
    end
    function manager:Remove(tmp) self.removed = tmp end
  )lua");
  auto table = env.Global().Get<kel::bridge::LuaRef>("manager");
  // Wraps the Lua table as the C++ interface; calls on `manager` then run the table's functions of
  // the same name.
  auto manager = kel::bridge::ScriptInterface<IUIASCIIObjectManager>::From(kel::bridge::LuaTable(table));
  ASSERT_TRUE(manager);
  // The list of names reaches Lua as an array with Length 2, and `label` must arrive as the same
  // object that scripts see as picture.tmp.
  manager->Add(label, {"slime", "bat"}, "Idle", true, 40, 12);
  manager->Remove(label);
  RunLua(env, R"lua(
    local a = manager.added
    assert(a.tmp == picture.tmp and a.first == "slime" and a.count == 2 and a.clip == "Idle")
    assert(a.loop == true and a.x == 40 and a.y == 12)
    assert(manager.removed == picture.tmp)
  )lua");
}

TEST_F(AsciiBindings, CellClicksReachLuaListenersAsTheirCell) {
  env.Global().Set("cells", &picture->gameObject().AddComponent<ASCIICellClick>());
  // The event is invoked from the script itself, so no pointer input or hit test takes part.
  // Adding and removing go by the function's identity, which is why one RemoveListener undoes both
  // adds.
  RunLua(env, R"lua(
    clicked = {}
    local function on_cell(cell) clicked[#clicked + 1] = string.format("%d,%d", cell.x, cell.y) end
    cells.onCellClick:AddListener(on_cell)
    cells.onCellClick:AddListener(on_cell)  -- one listener, however often added
    cells.onCellClick:Invoke(host.engine.Vector2(3, 1))
    assert(#clicked == 1 and clicked[1] == "3,1", table.concat(clicked, " "))
    assert(cells.onCellClick:RemoveListener(on_cell))
    cells.onCellClick:Invoke(host.engine.Vector2(0, 0))
    assert(#clicked == 1)
  )lua");
  // Destroys the object while the Lua global `cells` still refers to its component; using it
  // afterwards must raise a Lua error.
  picture->gameObject().runtime().DestroyImmediate(&picture->gameObject());
  EXPECT_NE(LuaError(env, "cells.onCellClick:AddListener(function() end)"), "") << "a destroyed picture's event";
}

TEST_F(AsciiBindings, APointerPositionNamesACellOfThePicture) {
  rt.step(1.0 / 30);
  // The picture fills the canvas; its top row is the screen's top row, y = the screen's height.
  env.Global().Set("top", static_cast<double>(picture->tmp->rectTransform()->worldBounds().yMax()));
  // A cell is 1 unit wide and 2 units high, with rows counted down from the top: 3.5 units below
  // the top is row 1. At x = 7.5 the point is beside the 4 columns, so `inside` is false, yet
  // column 7 is still reported.
  RunLua(env, R"lua(
    local inside, column, row = picture:ScreenPointToCell(host.engine.Vector2(1.5, top - 0.5))
    assert(inside == true and column == 1 and row == 0, tostring(inside) .. " " .. column .. " " .. row)
    inside, column, row = picture:ScreenPointToCell(host.engine.Vector2(3.9, top - 3.5))
    assert(inside and column == 3 and row == 1)
    inside, column, row = picture:ScreenPointToCell(host.engine.Vector2(7.5, top - 0.5))
    assert(inside == false and column == 7 and row == 0)
  )lua");
}
