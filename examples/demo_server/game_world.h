// The demo game's rules on the server: a grid map, enemies standing on it, fights whose every blow
// the server rolls, and a shop that issues the order id a payment is made with and turns each
// paid order into its item once. Knows nothing of
// sockets; one GameWorld is shared by every connection of the game server and is not
// thread-safe (the service holds the lock).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace kel::demo {

struct EnemyData {
  int id = 0;
  std::string kind;
  int x = 0, y = 0;
  int hp = 1, attack = 1, gold = 0;
};

struct ItemData {
  int id = 0;
  std::string name;  // a language-table key
  int price = 0;     // in cents, what the payment asks
  std::string kind;  // "potion" (heals fully), "weapon" (adds `attack`), anything else is kept
  int attack = 0;
};

struct WorldData {
  std::vector<std::string> map;  // rows; '#' blocks, anything else is floor
  int startX = 0, startY = 0;
  int playerHp = 1, playerAttack = 1;
  std::vector<EnemyData> enemies;
  std::vector<ItemData> items;

  // nullopt with `error` naming the file and the field when it is not a valid world.
  static std::optional<WorldData> Load(const std::string& path, std::string& error);
  bool Walkable(int x, int y) const;
  const EnemyData* Enemy(int id) const;
  const ItemData* Item(int id) const;
};

struct Fight {
  int enemyId = 0;
  int enemyHp = 0;
};

struct Player {
  std::string account;
  int x = 0, y = 0;
  int hp = 1, maxHp = 1, attack = 1, gold = 0;
  std::map<int, int> items;  // item id -> count
  std::set<int> defeated;    // enemies beaten since the last respawn
  std::optional<Fight> fight;
  std::set<std::string> orders;  // payment orders already turned into items
  // Orders issued and not yet paid for, oldest first: (order id, item id).
  std::vector<std::pair<std::string, int>> pending;
};

enum class FightOutcome : std::uint8_t { Going = 0, Won = 1, Lost = 2 };

struct AttackResult {
  int dealt = 0;
  bool critical = false;
  int enemyHp = 0;
  int taken = 0;
  int playerHp = 0;
  FightOutcome outcome = FightOutcome::Going;
  int goldWon = 0;
};

class GameWorld {
 public:
  // With a state folder, every player is kept in "ACCOUNT.json" there: read on first entry after a
  // start, written by Save, so a restarted server goes on where it stopped (a fight included).
  GameWorld(WorldData data, std::uint64_t seed, std::string stateFolder = {});

  const WorldData& data() const { return data_; }
  // The account's player: as the state folder kept it, else made at the start cell.
  // A kept state that cannot be read (or no longer fits the world) is set aside: the player starts
  // afresh and `problem` says why.
  Player& Enter(const std::string& account, std::string* problem = nullptr);
  // Writes the player to the state folder (nothing without one). False, with `error`, when the
  // file cannot be written.
  bool Save(const Player& p, std::string& error) const;

  // Living enemies (not yet beaten by `p`).
  std::vector<const EnemyData*> LivingEnemies(const Player& p) const;
  // A step onto a neighbouring floor cell (diagonals too) that no living enemy stands on; false
  // (and no change) otherwise, or during a fight.
  bool Move(Player& p, int x, int y);
  // A living enemy next to the player (or none).
  const EnemyData* EnemyNear(const Player& p) const;
  // Starts a fight with a living enemy next to the player. During a fight with the same enemy
  // it is the running fight (a client that reconnected); any other case gives nullopt and `why`.
  std::optional<Fight> StartFight(Player& p, int enemyId, std::string& why);
  // One round: the player's blow, then the enemy's if it still stands. nullopt outside a fight.
  std::optional<AttackResult> Attack(Player& p);
  // Ends the running fight without a winner. False outside a fight.
  bool Flee(Player& p);
  // Issues a new order id for buying `itemId`, to be paid with and then confirmed by Buy. Empty,
  // with `why`, for an unknown item. A player keeps at most kMaxPendingOrders open orders: a new
  // one beyond that drops the oldest.
  std::string Order(Player& p, int itemId, std::string& why);
  static constexpr size_t kMaxPendingOrders = 8;
  // Turns a paid order into the item, once. Empty when done, else why not (unknown item, an order
  // id that is empty or too long, one already used, one this server never issued to the player,
  // or one issued for another item).
  std::string Buy(Player& p, int itemId, const std::string& orderId);

 private:
  int Roll(int low, int high);

  std::optional<Player> Restore(const std::string& account, std::string& why) const;

  WorldData data_;
  std::mt19937_64 random_;
  std::string stateFolder_;
  std::map<std::string, Player> players_;
};

}  // namespace kel::demo
