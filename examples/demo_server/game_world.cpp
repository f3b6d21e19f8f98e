/*
 * Reads the demo's world file and plays its rules: moving, fighting, ordering and buying.
 * WorldData::Load builds a checked map, enemy list and item list, and GameWorld then only reads
 * them. Callers get a Player from Enter first and pass it to the other methods, which change it in
 * place. StartFight opens the fight that Attack and Flee work on, and Order opens the id that Buy
 * closes. Nothing here calls Save, so a change reaches the state folder only when the caller
 * writes it.
 */
#include "game_world.h"

#include <sodium.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <tuple>

#include "update/atomic_file.h"

namespace kel::demo {
namespace {

using nlohmann::json;

int Field(const json& j, const char* name, int low, int high, const std::string& where) {
  if (!j.contains(name) || !j[name].is_number_integer())
    throw std::runtime_error(where + ": \"" + name + "\" must be a whole number");
  // Taken as 64 bits so the range check sees the real value: 4294967297 is refused here, where a
  // 32-bit int would have wrapped it to 1.
  const auto v = j[name].get<std::int64_t>();
  if (v < low || v > high)
    throw std::runtime_error(where + ": \"" + name + "\" must lie in " + std::to_string(low) + ".." +
                             std::to_string(high));
  return static_cast<int>(v);
}

std::string Text(const json& j, const char* name, const std::string& where) {
  if (!j.contains(name) || !j[name].is_string() || j[name].get<std::string>().empty())
    throw std::runtime_error(where + ": \"" + name + "\" must be a non-empty string");
  return j[name].get<std::string>();
}

}  // namespace

// Every failed check below throws, and the catch at the end turns that into `error` and nullopt,
// so a half-filled world is never handed out.
std::optional<WorldData> WorldData::Load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the world file " + path;
    return std::nullopt;
  }
  try {
    const json j = json::parse(in);
    WorldData w;
    // Where enemies stand when the map comes from a map-screen scene: its cells by content id.
    std::map<int, std::pair<int, int>> placed;
    // Without a "start" the empty object makes the Field calls further down fail, so a world with
    // its own map must give one; a scene replaces this value.
    json start = j.value("start", json::object());
    if (j.contains("scene")) {
      // The client's own map-screen scene (xAmount, yAmount, obstacle[column][row], bornX/bornY, ids).
      if (!j["scene"].is_string()) throw std::runtime_error(path + ": \"scene\" must be a file name");
      // A relative scene name is looked up beside the world file, not in the working directory.
      const auto scenePath = std::filesystem::path(path).parent_path() / j["scene"].get<std::string>();
      std::ifstream sceneIn(scenePath);
      if (!sceneIn) throw std::runtime_error(path + ": cannot read the scene " + scenePath.string());
      const json scene = json::parse(sceneIn);
      const std::string where = scenePath.string();
      const int columns = Field(scene, "xAmount", 1, 512, where), rows = Field(scene, "yAmount", 1, 512, where);
      const json& obstacle = scene.at("obstacle");
      if (!obstacle.is_array() || static_cast<int>(obstacle.size()) != columns)
        throw std::runtime_error(where + ": \"obstacle\" must hold xAmount columns");
      // The scene stores columns first and the map stores rows, so the indexes swap:
      // obstacle[2][0] == 1 puts '#' at map[0][2]. Cells start as floor and only a value equal to
      // 1 blocks them.
      w.map.assign(rows, std::string(columns, '.'));
      for (int x = 0; x < columns; ++x) {
        if (!obstacle[x].is_array() || static_cast<int>(obstacle[x].size()) != rows)
          throw std::runtime_error(where + ": every obstacle column must hold yAmount cells");
        for (int y = 0; y < rows; ++y)
          if (obstacle[x][y] == 1) w.map[y][x] = '#';
      }
      start = {{"x", Field(scene, "bornX", 0, 511, where)}, {"y", Field(scene, "bornY", 0, 511, where)}};
      for (const auto& cell : scene.value("ids", json::array()))
        placed[Field(cell, "contentID", 1, 1000000, where)] = {Field(cell, "x", 0, 511, where),
                                                               Field(cell, "y", 0, 511, where)};
    } else {
      if (!j.contains("map") || !j["map"].is_array() || j["map"].empty())
        throw std::runtime_error(path + ": \"map\" must be a list of rows");
      for (const auto& row : j["map"]) {
        if (!row.is_string() || row.get<std::string>().empty() || row.get<std::string>().size() > 512)
          throw std::runtime_error(path + ": every map row must be a string of 1..512 cells");
        w.map.push_back(row.get<std::string>());
      }
      if (w.map.size() > 512) throw std::runtime_error(path + ": the map has more than 512 rows");
    }
    w.startX = Field(start, "x", 0, 511, path + " start");
    w.startY = Field(start, "y", 0, 511, path + " start");
    // The range 0..511 does not mean the cell is on this map: with 20 columns, x = 30 passes Field
    // and is refused here. The map must be filled before this check.
    if (!w.Walkable(w.startX, w.startY)) throw std::runtime_error(path + ": the start is not a floor cell");
    const auto& player = j.value("player", json::object());
    w.playerHp = Field(player, "hp", 1, 1000000, path + " player");
    w.playerAttack = Field(player, "attack", 1, 1000000, path + " player");
    for (const auto& e : j.value("enemies", json::array())) {
      const std::string where = path + " enemy";
      EnemyData d;
      d.id = Field(e, "id", 1, 1000000, where);
      d.kind = Text(e, "kind", where);
      // An enemy placed by the scene takes its cell from there and its own x and y are not read;
      // any other enemy must give both.
      if (const auto at = placed.find(d.id); at != placed.end()) {
        std::tie(d.x, d.y) = at->second;
      } else {
        d.x = Field(e, "x", 0, 511, where);
        d.y = Field(e, "y", 0, 511, where);
      }
      d.hp = Field(e, "hp", 1, 1000000, where);
      d.attack = Field(e, "attack", 0, 1000000, where);
      d.gold = Field(e, "gold", 0, 1000000, where);
      // Enemy(id) searches those already added, so this test has to come before the push_back;
      // afterwards each enemy would find itself and count as repeated.
      if (!w.Walkable(d.x, d.y) || w.Enemy(d.id))
        throw std::runtime_error(where + " " + std::to_string(d.id) + ": a repeated id or not on a floor cell");
      w.enemies.push_back(std::move(d));
    }
    for (const auto& i : j.value("items", json::array())) {
      const std::string where = path + " item";
      ItemData d{Field(i, "id", 1, 1000000, where), Text(i, "name", where), Field(i, "price", 0, 100000000, where),
                 Text(i, "kind", where), i.contains("attack") ? Field(i, "attack", 0, 1000000, where) : 0};
      if (w.Item(d.id)) throw std::runtime_error(where + " " + std::to_string(d.id) + ": a repeated id");
      w.items.push_back(std::move(d));
    }
    return w;
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
}

bool WorldData::Walkable(int x, int y) const {
  // The range test comes first because the indexing below is unchecked. Rows of a "map" list may
  // differ in length, so x is held against its own row.
  if (y < 0 || y >= static_cast<int>(map.size()) || x < 0 || x >= static_cast<int>(map[y].size())) return false;
  return map[y][x] != '#';
}

const EnemyData* WorldData::Enemy(int id) const {
  for (const auto& e : enemies)
    if (e.id == id) return &e;
  return nullptr;
}

const ItemData* WorldData::Item(int id) const {
  for (const auto& i : items)
    if (i.id == id) return &i;
  return nullptr;
}

GameWorld::GameWorld(WorldData data, std::uint64_t seed, std::string stateFolder)
    : data_(std::move(data)), random_(seed), stateFolder_(std::move(stateFolder)) {}

// The account is not part of the JSON; it is only in the file name, and Restore sets it again from
// its argument.
bool GameWorld::Save(const Player& p, std::string& error) const {
  if (stateFolder_.empty()) return true;
  json j{{"x", p.x},
         {"y", p.y},
         {"hp", p.hp},
         {"maxHp", p.maxHp},
         {"attack", p.attack},
         {"gold", p.gold},
         {"defeated", p.defeated},
         {"orders", p.orders},
         {"pending", p.pending}};
  j["items"] = json::object();
  // JSON object keys are strings, so item ids are written as text and Restore turns them back with
  // stoi.
  for (const auto& [id, count] : p.items) j["items"][std::to_string(id)] = count;
  if (p.fight) j["fight"] = {{"enemyId", p.fight->enemyId}, {"enemyHp", p.fight->enemyHp}};
  return update::AtomicFile::Write(stateFolder_ + "/" + p.account + ".json", j.dump(), &error);
}

// Gives nullopt with `why` untouched when there is no folder or no file, and with the reason when
// the content does not parse or fit. It fills a local player, so a failure halfway leaves no
// partly read state in players_.
std::optional<Player> GameWorld::Restore(const std::string& account, std::string& why) const {
  if (stateFolder_.empty()) return std::nullopt;
  const std::string where = stateFolder_ + "/" + account + ".json";
  std::string text;
  if (!std::filesystem::exists(where)) return std::nullopt;
  if (!update::AtomicFile::Read(where, 1 << 20, text, &why)) return std::nullopt;
  try {
    const json j = json::parse(text);
    Player p;
    p.account = account;
    p.x = Field(j, "x", 0, 511, where);
    p.y = Field(j, "y", 0, 511, where);
    // Read before hp because it is the upper bound for it.
    p.maxHp = Field(j, "maxHp", 1, 1000000, where);
    p.hp = Field(j, "hp", 0, p.maxHp, where);
    p.attack = Field(j, "attack", 1, 100000000, where);
    p.gold = Field(j, "gold", 0, 2000000000, where);
    for (const auto& id : j.at("defeated")) p.defeated.insert(id.get<int>());
    for (const auto& order : j.at("orders")) p.orders.insert(order.get<std::string>());
    // Kept by servers that issue order ids; a state from before them has none open.
    if (j.contains("pending")) {
      for (const auto& open : j.at("pending")) {
        auto id = open.at(0).get<std::string>();
        if (id.empty() || id.size() > 64) throw std::runtime_error(where + ": an open order id is empty or too long");
        p.pending.emplace_back(std::move(id), open.at(1).get<int>());
      }
      if (p.pending.size() > kMaxPendingOrders) throw std::runtime_error(where + ": too many open orders");
    }
    for (const auto& [id, count] : j.at("items").items()) p.items[std::stoi(id)] = count.get<int>();
    if (j.contains("fight")) {
      // A fight with an enemy the world no longer has is dropped and the rest kept. If the enemy
      // is still there but weaker, say 50 kept against 40 now, Field throws and the whole state is
      // refused.
      const int enemyId = Field(j["fight"], "enemyId", 1, 1000000, where);
      if (const EnemyData* e = data_.Enemy(enemyId))
        p.fight = Fight{enemyId, Field(j["fight"], "enemyHp", 1, e->hp, where)};
    }
    if (!data_.Walkable(p.x, p.y)) throw std::runtime_error(where + ": the player stands on no floor cell");
    return p;
  } catch (const std::exception& e) {
    why = e.what();  // a state that does not fit this world: the player starts afresh
    return std::nullopt;
  }
}

Player& GameWorld::Enter(const std::string& account, std::string* problem) {
  // Only an account's first entry in this process reads the folder; later ones get the player in
  // memory. The reference stays valid as others enter, since std::map does not move its elements.
  auto [it, made] = players_.try_emplace(account);
  Player& p = it->second;
  if (!made) return p;
  std::string why;
  if (auto restored = Restore(account, why)) {
    p = std::move(*restored);
    return p;
  }
  // Also reached when nothing was kept; `problem` is then set to an empty string, so callers must
  // test its text.
  if (problem) *problem = why;
  p.account = account;
  p.x = data_.startX;
  p.y = data_.startY;
  p.hp = p.maxHp = data_.playerHp;
  p.attack = data_.playerAttack;
  return p;
}

std::vector<const EnemyData*> GameWorld::LivingEnemies(const Player& p) const {
  std::vector<const EnemyData*> out;
  for (const auto& e : data_.enemies)
    if (!p.defeated.contains(e.id)) out.push_back(&e);
  return out;
}

bool GameWorld::Move(Player& p, int x, int y) {
  // The larger of the two distances must be exactly 1: from (3,3), (4,4) is a step, while (5,3)
  // gives 2 and (3,3) itself gives 0, both refused.
  if (p.fight || std::max(std::abs(x - p.x), std::abs(y - p.y)) != 1 || !data_.Walkable(x, y)) return false;
  for (const auto* e : LivingEnemies(p))
    if (e->x == x && e->y == y) return false;
  p.x = x;
  p.y = y;
  return true;
}

const EnemyData* GameWorld::EnemyNear(const Player& p) const {
  for (const auto* e : LivingEnemies(p))
    if (std::max(std::abs(e->x - p.x), std::abs(e->y - p.y)) <= 1) return e;
  return nullptr;
}

std::optional<Fight> GameWorld::StartFight(Player& p, int enemyId, std::string& why) {
  if (p.fight) {
    if (p.fight->enemyId == enemyId) return p.fight;
    why = "already fighting another enemy";
    return std::nullopt;
  }
  const EnemyData* e = data_.Enemy(enemyId);
  if (!e || p.defeated.contains(enemyId)) {
    why = "no such enemy";
    return std::nullopt;
  }
  if (std::max(std::abs(e->x - p.x), std::abs(e->y - p.y)) > 1) {
    why = "the enemy is not next to the player";
    return std::nullopt;
  }
  // A new fight begins at the enemy's full hp, so one left by Flee or lost does not carry its
  // damage over.
  p.fight = Fight{enemyId, e->hp};
  return p.fight;
}

// Both ends can come up. All players draw from the one generator, so a fixed seed repeats the same
// blows only if the calls come in the same order.
int GameWorld::Roll(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

std::optional<AttackResult> GameWorld::Attack(Player& p) {
  if (!p.fight) return std::nullopt;
  // The lookup cannot fail: StartFight and Restore set a fight only for an enemy found in data_.
  // The reference points there too, so it outlives the p.fight.reset() below.
  const EnemyData& e = *data_.Enemy(p.fight->enemyId);
  AttackResult r;
  r.critical = Roll(0, 7) == 0;
  // The critical doubles the sum, bonus included: attack 10 with a bonus of 2 deals 12, or 24 on
  // the 1 in 8 critical. An enemy at 20 hp then ends at 0, not -4.
  r.dealt = (p.attack + Roll(0, 2)) * (r.critical ? 2 : 1);
  p.fight->enemyHp = std::max(0, p.fight->enemyHp - r.dealt);
  r.enemyHp = p.fight->enemyHp;
  if (r.enemyHp == 0) {
    r.outcome = FightOutcome::Won;
    r.goldWon = e.gold;
    p.gold += e.gold;
    p.defeated.insert(e.id);
    p.fight.reset();
    // Every enemy beaten: they all come back.
    if (p.defeated.size() == data_.enemies.size()) p.defeated.clear();
  } else {
    r.taken = e.attack + Roll(0, 1);
    p.hp = std::max(0, p.hp - r.taken);
    // Stored before the healing below, so a lost fight reports 0 hp although the player already
    // stands at the start with maxHp.
    r.playerHp = p.hp;
    if (p.hp == 0) {
      // Beaten: back at the start, healed.
      r.outcome = FightOutcome::Lost;
      p.fight.reset();
      p.hp = p.maxHp;
      p.x = data_.startX;
      p.y = data_.startY;
    }
    return r;
  }
  r.playerHp = p.hp;
  return r;
}

bool GameWorld::Flee(Player& p) {
  if (!p.fight) return false;
  p.fight.reset();
  return true;
}

std::string GameWorld::Order(Player& p, int itemId, std::string& why) {
  if (!data_.Item(itemId)) {
    why = "unknown item";
    return {};
  }
  // Returns 1 when the library is already running, so calling it for every order is fine and only
  // a negative result is a failure.
  if (sodium_init() < 0) {
    why = "libsodium could not start";
    return {};
  }
  // Unguessable, so a client cannot confirm an order it was never given.
  unsigned char bytes[12];
  randombytes_buf(bytes, sizeof bytes);
  char hex[2 * sizeof bytes + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  // 12 bytes make 24 hex digits, so an id is 28 characters long, within the 64 that Buy and
  // Restore accept.
  std::string id = std::string("ord-") + hex;
  if (p.pending.size() >= kMaxPendingOrders) p.pending.erase(p.pending.begin());
  p.pending.emplace_back(id, itemId);
  return id;
}

std::string GameWorld::Buy(Player& p, int itemId, const std::string& orderId) {
  const ItemData* item = data_.Item(itemId);
  if (!item) return "unknown item";
  if (orderId.empty() || orderId.size() > 64) return "bad order id";
  // Tested before the open orders, because a used id has left `pending` and would otherwise be
  // reported as unknown.
  if (p.orders.count(orderId)) return "order already used";
  const auto open = std::find_if(p.pending.begin(), p.pending.end(), [&](const auto& o) { return o.first == orderId; });
  if (open == p.pending.end()) return "unknown order";
  if (open->second != itemId) return "the order is for another item";
  // Moving the id from `pending` to `orders` is what makes a purchase happen once; the item and
  // its effect follow only after every check has passed.
  p.pending.erase(open);
  p.orders.insert(orderId);
  ++p.items[itemId];
  if (item->kind == "potion") p.hp = p.maxHp;
  if (item->kind == "weapon") p.attack += item->attack;
  return {};
}

}  // namespace kel::demo
