// The demo game's server rules on a small world: steps, meeting enemies, fights rolled by the
// server to their end either way, purchases by order id, and world files that are refused.
#include "game_world.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace {

using kel::demo::FightOutcome;
using kel::demo::GameWorld;
using kel::demo::WorldData;

// Plays the game rules directly on a GameWorld, without a network, mostly on this 7 by 4 map.
// Enter returns a reference to the player, which the tests pass to Move, StartFight, Attack, Order
// and Buy and also read or set themselves. A fight can start only from a cell next to the enemy,
// and a purchase needs an order issued before it. The remaining tests load worlds from JSON and
// carry a player from one GameWorld to the next through a state folder.
WorldData SmallWorld() {
  WorldData w;
  // Cells are map[y][x], counted from 0 at the top left: (2, 2) is the lone inner wall, and both
  // enemies stand on floor.
  w.map = {"#######", "#.....#", "#.#...#", "#######"};
  w.startX = 1;
  w.startY = 1;
  w.playerHp = 20;
  w.playerAttack = 5;
  // The fields run id, kind, x, y, hit points, attack, gold. The slime falls to a few blows of 5
  // or more. The bat outlasts them with 400 hit points, and its 50 attack fells a player of 20 in
  // one blow.
  w.enemies = {{1, "slime", 4, 1, 12, 2, 5}, {2, "bat", 5, 2, 400, 50, 9}};
  // The last number is the weapon's bonus: the sword raises the attack from 5 to 8. The potion has
  // 0 and heals instead.
  w.items = {{1, "shop.potion", 99, "potion", 0}, {2, "shop.sword", 299, "weapon", 3}};
  return w;
}

TEST(DemoGameWorld, StepsGoToNeighbouringFloorCellsOnly) {
  GameWorld world(SmallWorld(), 1);
  auto& p = world.Enter("demo");
  // The rows share one player, so their order matters. The two good steps lead from (1, 1) over
  // (2, 1) to (3, 2), which is next to (4, 1), so only the slime can be the reason that cell is
  // refused.
  struct Case {
    int x, y;
    bool ok;
    const char* why;
  } cases[] = {
      {1, 1, false, "standing still is no step"},
      {3, 1, false, "two cells away"},
      {0, 1, false, "a wall"},
      {2, 2, false, "a wall, diagonally"},
      {2, 1, true, "a floor cell to the right"},
      {3, 2, true, "a floor cell diagonally"},
      {4, 1, false, "a living enemy stands there"},
      {9, 9, false, "off the map"},
  };
  for (const auto& c : cases) {
    // Copied before the call, because p is a reference to the player that Move changes.
    const int x = p.x, y = p.y;
    EXPECT_EQ(world.Move(p, c.x, c.y), c.ok) << c.why;
    if (!c.ok) {
      EXPECT_EQ(std::pair(p.x, p.y), std::pair(x, y)) << c.why;
    }
  }
  EXPECT_EQ(std::pair(p.x, p.y), std::pair(3, 2));
  // From (3, 2) the slime at (4, 1) is one diagonal step away, while the bat at (5, 2) is two
  // cells off.
  ASSERT_NE(world.EnemyNear(p), nullptr);
}

TEST(DemoGameWorld, AFightIsWonWithTheEnemysGoldAndTheEnemyStaysBeatenUntilAllAre) {
  GameWorld world(SmallWorld(), 42);
  auto& p = world.Enter("demo");
  std::string why;
  EXPECT_FALSE(world.StartFight(p, 1, why)) << "the slime is three cells away";
  EXPECT_EQ(why, "the enemy is not next to the player");
  ASSERT_TRUE(world.Move(p, 2, 1));
  ASSERT_TRUE(world.Move(p, 3, 1));
  ASSERT_TRUE(world.StartFight(p, 1, why));
  EXPECT_FALSE(world.Move(p, 2, 1)) << "no walking away during a fight";
  EXPECT_EQ(world.StartFight(p, 1, why)->enemyId, 1) << "asking again gives the running fight (a reconnect)";
  // The bat is out of reach from (3, 1) as well, so this would be refused even without the running
  // fight.
  EXPECT_FALSE(world.StartFight(p, 2, why));
  // enemyHp mirrors the server's count. With at least 5 dealt a round, 12 goes to 7, 2 and 0,
  // three rounds at most. The limit of 10 only keeps a broken fight from looping on.
  int rounds = 0, enemyHp = 12;
  std::optional<kel::demo::AttackResult> r;
  do {
    r = world.Attack(p);
    ASSERT_TRUE(r);
    EXPECT_GE(r->dealt, 5);
    // The last blow may deal more than is left, and the reported hit points stop at 0.
    EXPECT_EQ(r->enemyHp, std::max(0, enemyHp - r->dealt));
    enemyHp = r->enemyHp;
    ++rounds;
  } while (r->outcome == FightOutcome::Going && rounds < 10);
  ASSERT_EQ(r->outcome, FightOutcome::Won);
  EXPECT_EQ(r->taken, 0) << "a beaten enemy strikes no more";
  EXPECT_EQ(r->goldWon, 5);
  EXPECT_EQ(p.gold, 5);
  EXPECT_FALSE(world.Attack(p)) << "the fight is over";
  EXPECT_EQ(world.LivingEnemies(p).size(), 1u);
  // The player still stands next to the slime's cell, so distance is not what refuses this.
  EXPECT_FALSE(world.StartFight(p, 1, why)) << "a beaten enemy cannot be fought again";
}

TEST(DemoGameWorld, ALostFightSendsThePlayerBackToTheStartHealed) {
  GameWorld world(SmallWorld(), 3);
  auto& p = world.Enter("demo");
  // The path passes below the slime's cell (4, 1) and ends at (4, 2), next to the bat.
  for (auto [x, y] : {std::pair(2, 1), std::pair(3, 1), std::pair(4, 2)}) ASSERT_TRUE(world.Move(p, x, y));
  std::string why;
  ASSERT_TRUE(world.StartFight(p, 2, why)) << why;
  const auto r = world.Attack(p);  // the bat hits for 50 or 51 against 20 hit points
  ASSERT_TRUE(r);
  EXPECT_EQ(r->outcome, FightOutcome::Lost);
  // The result reports the hit points as the blow left them, while the player has already been
  // healed and moved. The two differ after a lost fight.
  EXPECT_EQ(r->playerHp, 0);
  EXPECT_EQ(p.hp, p.maxHp);
  EXPECT_EQ(std::pair(p.x, p.y), std::pair(1, 1));
  EXPECT_FALSE(p.fight);
}

TEST(DemoGameWorld, AnOrderTheServerIssuedBuysItsItemOnce) {
  GameWorld world(SmallWorld(), 1);
  auto& p = world.Enter("demo");
  // Lowered so that the potion has something to heal, from 3 back to 20.
  p.hp = 3;
  std::string why;
  // Order and Buy report in opposite ways: Order returns the id, or "" with the reason in `why`,
  // while Buy returns "" on success and the reason otherwise.
  const std::string potion = world.Order(p, 1, why);
  ASSERT_NE(potion, "") << why;
  const std::string sword = world.Order(p, 2, why);
  EXPECT_NE(sword, potion) << "every order has its own id";
  EXPECT_EQ(world.Order(p, 9, why), "");
  EXPECT_EQ(why, "unknown item");
  EXPECT_EQ(world.Buy(p, 1, potion), "");
  EXPECT_EQ(p.hp, p.maxHp) << "a potion heals";
  // Refused, and nothing given: a replay, ids never issued, an order for another item.
  const std::pair<int, std::string> refused[] = {
      {1, "order already used"}, {1, "unknown order"}, {9, "unknown item"},
      {2, "bad order id"},       {2, "bad order id"},  {1, "the order is for another item"},
  };
  // Entry i goes with refused[i], so the two arrays must keep the same length and order. Row 2
  // uses the sword's open order with item 9 and gets "unknown item", so the item is checked before
  // the order is matched to it. An empty id and one of 65 characters are both refused as
  // malformed.
  const std::string ids[] = {potion, "ord-000000000000000000000000", sword, "", std::string(65, 'x'), sword};
  for (size_t i = 0; i < std::size(refused); ++i) {
    EXPECT_EQ(world.Buy(p, refused[i].first, ids[i]), refused[i].second) << i;
  }
  EXPECT_EQ(p.items, (std::map<int, int>{{1, 1}}));
  EXPECT_EQ(world.Buy(p, 2, sword), "") << "a refused confirmation leaves the order open";
  EXPECT_EQ(p.attack, 8);
  EXPECT_EQ(p.items, (std::map<int, int>{{1, 1}, {2, 1}}));
}

TEST(DemoGameWorld, OnlyTheNewestOpenOrdersAreKept) {
  GameWorld world(SmallWorld(), 1);
  auto& p = world.Enter("demo");
  std::string why;
  std::vector<std::string> ids;
  // One order more than the limit, so exactly one has to go: the first issued.
  for (size_t i = 0; i < GameWorld::kMaxPendingOrders + 1; ++i) ids.push_back(world.Order(p, 1, why));
  EXPECT_EQ(p.pending.size(), GameWorld::kMaxPendingOrders);
  EXPECT_EQ(world.Buy(p, 1, ids.front()), "unknown order") << "the oldest was dropped";
  EXPECT_EQ(world.Buy(p, 1, ids.back()), "");
}

TEST(DemoGameWorld, WorldFilesThatAreNotValidAreRefusedNamingTheField) {
  kel::test::TempDir dir("world");
  const std::string valid =
      R"({"map":["###","#.#","###"],"start":{"x":1,"y":1},"player":{"hp":5,"attack":1},"enemies":[],"items":[]})";
  struct Case {
    std::string text;
    std::string error;  // a part of the error; empty: loads
  } cases[] = {
      {valid, ""},
      {"{", "parse error"},
      {R"({"map":[]})", "\"map\" must be a list of rows"},
      {R"({"map":["#.#"],"start":{"x":0,"y":0},"player":{"hp":5,"attack":1}})", "the start is not a floor cell"},
      {R"({"map":[".."],"start":{"x":1,"y":0},"player":{"hp":1e400,"attack":1}})", "number overflow"},
      {R"({"map":[".."],"start":{"x":1,"y":0},"player":{"hp":0,"attack":1}})", "\"hp\" must lie in 1..1000000"},
      {R"({"map":[".."],"start":{"x":0,"y":0},"player":{"hp":1,"attack":1},
          "enemies":[{"id":1,"kind":"a","x":1,"y":0,"hp":1,"attack":1,"gold":0},
                     {"id":1,"kind":"b","x":1,"y":0,"hp":1,"attack":1,"gold":0}]})",
       "a repeated id"},
      {R"({"map":[".."],"start":{"x":0,"y":0},"player":{"hp":1,"attack":1},"items":[{"id":1,"name":"x","price":1}]})",
       "\"kind\" must be a non-empty string"},
      {R"({"scene":"missing.txt","player":{"hp":1,"attack":1}})", "cannot read the scene"},
  };
  for (const auto& c : cases) {
    // Every row overwrites the same file, as opening the stream truncates it.
    const auto path = (dir.path() / "world.json").string();
    std::ofstream(path) << c.text;
    std::string error;
    const auto w = WorldData::Load(path, error);
    if (c.error.empty()) {
      EXPECT_TRUE(w) << error;
    } else {
      EXPECT_FALSE(w) << c.text;
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
  std::string error;
  EXPECT_FALSE(WorldData::Load((dir.path() / "missing.json").string(), error));
  EXPECT_NE(error.find("cannot read the world file"), std::string::npos);

  // The demo's world takes its map, start and enemy cells from the client's map-screen scene.
  const auto demo = WorldData::Load(std::string(KEL_SOURCE_DIR) + "/examples/demo_server/data/world.json", error);
  ASSERT_TRUE(demo) << error;
  // Eight rows give y from 0 to 7, so the third enemy at (22, 7) stands in the last row. These
  // values follow the scene file and must change with it.
  EXPECT_EQ(demo->map.size(), 8u);
  EXPECT_EQ(demo->map[1], "..###...#....####..#....");
  ASSERT_EQ(demo->enemies.size(), 3u);
  EXPECT_EQ(std::pair(demo->enemies[2].x, demo->enemies[2].y), std::pair(22, 7));
}

}  // namespace

namespace {

TEST(DemoGameWorld, AStateFolderKeepsPlayersAcrossARestartMidFight) {
  kel::test::TempDir dir("world_state");
  const std::string folder = dir.path().string();
  std::string error, problem, used, open;
  {
    // The block destroys this world before `restarted` opens the same folder, so whatever the
    // second one knows about the player came from disk. The order ids are kept outside to be tried
    // again there.
    GameWorld world(SmallWorld(), 9, folder);
    auto& p = world.Enter("demo");
    for (auto [x, y] : {std::pair(2, 1), std::pair(3, 1), std::pair(4, 2)}) ASSERT_TRUE(world.Move(p, x, y));
    p.hp = p.maxHp = 1000;  // so the bat's first blow does not end it
    ASSERT_TRUE(world.StartFight(p, 2, error));
    ASSERT_EQ(world.Attack(p)->outcome, FightOutcome::Going);
    const std::string paid = world.Order(p, 2, error);
    ASSERT_EQ(world.Buy(p, 2, paid), "");
    used = paid;
    open = world.Order(p, 1, error);  // issued, paid for while the server was down
    // Saved after both orders, so the state has to hold the spent one and the open one.
    ASSERT_TRUE(world.Save(p, error)) << error;
  }
  GameWorld restarted(SmallWorld(), 9, folder);
  auto& p = restarted.Enter("demo", &problem);
  EXPECT_EQ(problem, "");
  EXPECT_EQ(std::pair(p.x, p.y), std::pair(4, 2));
  ASSERT_TRUE(p.fight);
  EXPECT_EQ(p.fight->enemyId, 2);
  // Below the bat's full 400, so the blow struck before the restart still counts.
  EXPECT_LT(p.fight->enemyHp, 400);
  EXPECT_EQ(p.items, (std::map<int, int>{{2, 1}}));
  EXPECT_EQ(restarted.Buy(p, 2, used), "order already used") << "used orders are kept too";
  EXPECT_EQ(restarted.Buy(p, 1, open), "") << "open orders are kept too";

  // The first text does not parse and the second lacks fields. The third is complete but puts the
  // player at (0, 0), which is a wall on this map.
  for (const char* kept : {"not json", R"({"x": 1})", R"({"x":0,"y":0,"hp":1,"maxHp":5,"attack":1,"gold":0,
                           "defeated":[],"orders":[],"items":{}})"}) {
    std::ofstream(dir.path() / "other.json") << kept;
    // A new world each round has no player in memory, so Enter has to turn to the file, which is
    // named after the account.
    GameWorld again(SmallWorld(), 9, folder);
    problem.clear();
    auto& fresh = again.Enter("other", &problem);
    EXPECT_NE(problem, "") << kept;
    EXPECT_EQ(std::pair(fresh.x, fresh.y), std::pair(1, 1)) << "a state that does not fit starts afresh";
  }
}

}  // namespace
