// The fight display on a packed game's motions: where Init puts the enemy, the player's attack
// (one event: one shake and one call of each callback, never again), a second PlayerAtk before
// the end, the enemy's attack with and without an "Atk" clip, Complete freezing the picture, a
// later Init reusing the controllers, and the same from Lua.
#include "stage/fight_stage.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "assets/k4_asset_bundle_loader.h"
#include "engine/content/font_asset.h"
#include "engine/ui/text.h"
#include "script/lua_env.h"
#include "support/loader_fixture.h"
#include "support/motion_fixtures.h"
#include "support/script_test_support.h"
#include "support/ui_builder.h"

using namespace kel::test;

namespace {

constexpr int kColumns = 60;
constexpr int kRows = 40;

std::string Bytes(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// A clip of `count` frames of 0 ms each drawing `glyph` at (0, 0); frame `eventAt` carries a hit.
ClipSpec Clip(std::string name, int count, char glyph, int eventAt = -1) {
  ClipSpec c{std::move(name), {}, std::nullopt};
  for (int i = 0; i < count; ++i) {
    FrameSpec f;
    f.delay = 0;
    f.elements = std::vector<ElementSpec>{{0, 0, glyph, ColorUnits("FFFFFF")}};
    if (i == eventAt) f.event = R"({"action": 0})";
    c.frames.push_back(f);
  }
  return c;
}
ClipSpec Still(std::string name, char glyph) {
  ClipSpec c = Clip(std::move(name), 1, glyph);
  c.frames[0].delay = 1000000;  // never ends while the test runs
  return c;
}

struct Record {
  std::vector<std::pair<int32_t, int32_t>> events;
  int ends = 0;
  FightStage::EndCallback End() {
    return [this] { ++ends; };
  }
  FightStage::EventCallback Event() {
    return [this](int32_t t, int32_t v) { events.emplace_back(t, v); };
  }
};

class Fight : public LoaderFixture {
 protected:
  void SetUp() override {
    LoaderFixture::SetUp();
    auto motion = [&](const char* name, const std::vector<ClipSpec>& clips) {
      game.add("ascii/b_motions", std::string(name) + ".bytes", Bytes(BuildMotionBytes(clips)));
    };
    motion("scene", {Still("Idle", 'S')});
    motion("enemy", {Still("Idle", 'E'), Clip("Atk", 2, 'A')});
    motion("slime", {Still("Idle", 's')});  // no "Atk": the fake attack
    motion("playerAtk", {Still("Idle", 'i'), Clip("Atk", 3, 'P', 0)});
    motion("enemyAtk", {Still("Idle", 'j'), Clip("Atk", 3, 'X', 1)});
    use_package();
    K4Engine::K4AssetBundleLoader::PreLoadManifestFiles(std::vector<std::string>{"android"});
    auto& rect = make_rect(rt, "Fight", make_canvas(rt), fill());
    label = &rect.gameObject().AddComponent<engine::Text>();
    label->font = std::make_shared<engine::FontAsset>();
    label->SetText(GridTemplate(kColumns, kRows));
    auto made = std::make_unique<FightStage>();
    made->xAmount = kColumns;
    made->yAmount = kRows;
    fight = made.get();
    rect.gameObject().AddComponent(std::move(made));
  }
  // The glyph drawn at (x, y) of the label's grid.
  char Cell(int x, int y) const { return static_cast<char>(label->units()[16 * (x + y * (kColumns + 1)) + 15]); }
  std::string ClipOf(const ASCIIMotionController& c) const {
    return c.currentClip() ? c.currentClip()->name()->str() : "";
  }
  // Steps `n` frames and counts the shakes the enemy starts (its hit flag going up).
  int FramesCountingShakes(int n) {
    int shakes = 0;
    for (int i = 0; i < n; ++i) {
      const bool before = fight->enemy && fight->enemy->hitting();
      frame();
      if (!before && fight->enemy && fight->enemy->hitting()) ++shakes;
    }
    return shakes;
  }

  engine::Text* label = nullptr;
  FightStage* fight = nullptr;
};

TEST_F(Fight, InitPlacesTheEnemyByItsName) {
  const struct {
    const char* enemy;
    int x, y;
  } cases[] = {{"enemy", 47, 25}, {"slime", 0, 0}, {"enemy", 47, 25}, {"Enemy", 0, 0}};
  for (const auto& c : cases) {
    fight->Init(c.enemy);
    EXPECT_EQ(fight->enemy->resName(), c.enemy);
    EXPECT_EQ(fight->enemy->GetX(), c.x) << c.enemy;
    EXPECT_EQ(fight->enemy->GetY(), c.y) << c.enemy;
  }
  ASSERT_EQ(fight->controllers().size(), 4u);
  EXPECT_EQ(fight->controllers()[0], fight->scene);
  EXPECT_EQ(fight->controllers()[1], fight->enemy);
  EXPECT_EQ(fight->controllers()[2], fight->playerAtk);
  EXPECT_EQ(fight->controllers()[3], fight->enemyAtk);
  EXPECT_EQ(fight->playerAtk->GetX(), -100);
  EXPECT_EQ(fight->playerAtk->GetY(), -100);
  frame();
  // "Enemy" loads the same motion (asset names are found regardless of case) but is not named
  // exactly "enemy": it is drawn at 0, 0, over the backdrop.
  EXPECT_EQ(Cell(0, 0), 'E');
  EXPECT_EQ(Cell(47, 25), '.');
}

TEST_F(Fight, APlayerAttackWithOneEventShakesOnceAndCallsEachCallbackOnce) {
  fight->Init("enemy");
  Record r;
  fight->PlayerAtk(r.End(), r.Event());
  EXPECT_EQ(fight->playerAtk->GetX(), 44);
  EXPECT_EQ(fight->playerAtk->GetY(), 32);
  EXPECT_EQ(ClipOf(*fight->playerAtk), "Atk");
  frame();
  EXPECT_EQ(Cell(44, 32), 'P');
  EXPECT_TRUE(fight->enemy->hitting());
  const int shakes = 1 + FramesCountingShakes(20);
  EXPECT_EQ(shakes, 1);
  EXPECT_EQ(r.events, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}}));
  EXPECT_EQ(r.ends, 1);
  EXPECT_EQ(fight->playerAtk->GetX(), -100);
  EXPECT_EQ(ClipOf(*fight->playerAtk), "Idle");
  EXPECT_FALSE(fight->onPlayerAtkEndCallback);
  EXPECT_FALSE(fight->onPlayerEventHandler);
  // The event handler stays on playerAtk, the end handler does not.
  EXPECT_EQ(fight->playerAtk->eventListenerCount(), 1u);
  EXPECT_EQ(fight->playerAtk->motionEndListenerCount(), 0u);

  // A second attack without callbacks shakes the enemy again and calls nothing of the first.
  fight->PlayerAtk(nullptr, nullptr);
  EXPECT_EQ(FramesCountingShakes(20), 1);
  EXPECT_EQ(r.events.size(), 1u);
  EXPECT_EQ(r.ends, 1);
}

TEST_F(Fight, PlayerAtkTwiceBeforeTheEndKeepsOnlyTheSecondPair) {
  fight->Init("enemy");
  Record first, second;
  fight->PlayerAtk(first.End(), first.Event());
  frame();  // the first attack's event: its handler runs
  ASSERT_EQ(first.events.size(), 1u);
  fight->PlayerAtk(second.End(), second.Event());  // restarts "Atk" before it ended
  FramesCountingShakes(20);
  EXPECT_EQ(first.events.size(), 1u);
  EXPECT_EQ(first.ends, 0);
  EXPECT_EQ(second.events.size(), 1u);
  EXPECT_EQ(second.ends, 1);

  // Replaced before any frame: only the second pair is ever called.
  Record third, fourth;
  fight->PlayerAtk(third.End(), third.Event());
  fight->PlayerAtk(fourth.End(), fourth.Event());
  FramesCountingShakes(20);
  EXPECT_TRUE(third.events.empty());
  EXPECT_EQ(third.ends, 0);
  EXPECT_EQ(fourth.events.size(), 1u);
  EXPECT_EQ(fourth.ends, 1);
  EXPECT_EQ(fight->playerAtk->motionEndListenerCount(), 0u);
}

TEST_F(Fight, TheEnemyAttacksWithItsClipOrTheFakeAttack) {
  for (const char* enemy : {"enemy", "slime"}) {
    fight->Init(enemy);
    Record r;
    fight->EnemyAtk(r.End(), r.Event());
    int framesToEffect = 0;
    while (fight->enemyAtk->GetX() != 0 || ClipOf(*fight->enemyAtk) != "Atk") {
      ASSERT_LT(framesToEffect, 10) << enemy;
      frame();
      ++framesToEffect;
    }
    // Two frames of "Atk" for "enemy"; the five-frame fake attack for "slime".
    EXPECT_EQ(framesToEffect, std::string(enemy) == "enemy" ? 2 : 5) << enemy;
    EXPECT_EQ(fight->enemyAtk->GetY(), 10);
    EXPECT_EQ(fight->enemy->motionEndListenerCount(), 0u);
    frame();
    EXPECT_EQ(Cell(0, 10), 'X') << enemy;
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(r.events, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}})) << enemy;
    EXPECT_EQ(r.ends, 1) << enemy;
    EXPECT_EQ(fight->enemyAtk->GetX(), -100);
    EXPECT_EQ(ClipOf(*fight->enemyAtk), "Idle");
    EXPECT_FALSE(fight->enemy->hitting());  // nothing shakes on the enemy's hit
  }
  // After a real "Atk" the enemy keeps that clip's last frame.
  fight->Init("enemy");
  fight->EnemyAtk(nullptr, nullptr);
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_EQ(ClipOf(*fight->enemy), "Atk");
  EXPECT_EQ(Cell(47, 25), 'A');
}

TEST_F(Fight, APlayerEffectWithoutAnAtkClipFakesTheAttack) {
  fight->Init("enemy");
  // Scripts may replace a controller: this one's motion has no "Atk".
  fight->playerAtk = std::make_shared<ASCIIMotionController>();
  fight->playerAtk->Init("slime");
  fight->Init("enemy");  // the controller list takes the replacement
  Record r;
  fight->PlayerAtk(r.End(), r.Event());
  EXPECT_TRUE(fight->playerAtk->fakeAttacking());
  for (int i = 0; i < 4; ++i) frame();
  EXPECT_EQ(r.ends, 0);
  frame();  // the fifth frame ends the fake attack
  EXPECT_EQ(r.ends, 1);
  EXPECT_TRUE(r.events.empty());
  EXPECT_FALSE(fight->enemy->hitting());
  EXPECT_EQ(fight->playerAtk->GetX(), -100);
}

TEST_F(Fight, CompleteFreezesThePicture) {
  fight->Init("enemy");
  fight->PlayerAtk(nullptr, nullptr);
  frame();
  const std::u16string shown(label->units().begin(), label->units().end());
  const int32_t playerFrame = fight->playerAtk->frameIndex();
  fight->Complete();
  EXPECT_TRUE(fight->controllers().empty());
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(std::u16string(label->units().begin(), label->units().end()), shown);
  EXPECT_EQ(fight->playerAtk->frameIndex(), playerFrame);
  EXPECT_EQ(Cell(44, 32), 'P');
}

TEST_F(Fight, ALaterInitReusesTheControllers) {
  fight->Init("enemy");
  const auto scene = fight->scene, player = fight->playerAtk, effect = fight->enemyAtk, enemy = fight->enemy;
  fight->PlayerAtk(nullptr, nullptr);
  fight->EnemyAtk(nullptr, nullptr);
  frame();
  fight->Init("slime");
  EXPECT_EQ(fight->scene, scene);
  EXPECT_EQ(fight->playerAtk, player);
  EXPECT_EQ(fight->enemyAtk, effect);
  EXPECT_EQ(fight->enemy, enemy);
  EXPECT_EQ(fight->enemy->resName(), "slime");
  EXPECT_EQ(fight->playerAtk->eventListenerCount() + fight->playerAtk->motionEndListenerCount(), 0u);
  EXPECT_EQ(fight->enemyAtk->eventListenerCount() + fight->enemyAtk->motionEndListenerCount(), 0u);
  EXPECT_EQ(fight->enemy->motionEndListenerCount(), 0u);  // disposed: its listeners went with its motion
}

TEST_F(Fight, ScriptsDriveTheFightAndItsControllers) {
  K4Engine::LuaEnv env;
  env.Global().Set("fight", fight);
  RunLua(env, R"lua(
    fight:Init("enemy")
    assert(fight.enemy:GetX() == 47 and fight.enemy:GetY() == 25 and fight.scene.resName == "scene")
    hits, ends, enemyEnds = {}, 0, 0
    fight:PlayerAtk(function() ends = ends + 1 end, function(t, v) hits[#hits + 1] = t .. "/" .. v end)
    fight:EnemyAtk(function() enemyEnds = enemyEnds + 1 end, nil)
  )lua");
  for (int i = 0; i < 30; ++i) frame();
  RunLua(env, R"lua(
    assert(#hits == 1 and hits[1] == "0/0" and ends == 1 and enemyEnds == 1, #hits .. " " .. ends .. " " .. enemyEnds)
    local mine = host.ASCIIMotionController()
    fight.playerAtk = mine
    assert(fight.playerAtk == mine)
    fight:Complete()
  )lua");
  EXPECT_TRUE(fight->controllers().empty());
}

}  // namespace
