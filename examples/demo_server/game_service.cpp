/*
 * Ties each framed connection to the one shared GameWorld. A session's Verify checks the login
 * token, records the connection as the account's current one and enters the account into the
 * world; Message then decodes a body, acts on the world, saves the player and sends the queued
 * replies. A single mutex guards both the world and the table of online accounts across sessions.
 * Replies are built while it is held and sent after it is released.
 */
#include "game_service.h"

#include <chrono>

#include "accounts.h"
#include "demo_messages.h"

namespace kel::demo {

// One client's side of the game. The listener calls it from that connection's reading thread, so
// account_ and replies_ need no lock, unlike what it reaches through service_.
class GameService::Session : public FrameSession {
 public:
  Session(GameService& service, FrameConnection& connection) : service_(service), connection_(connection) {}

  std::optional<BasicServer::S2C_BasicClientVerifyResult> Verify(
      const BasicServer::C2S_BasicClientVerifyInfo& info) override {
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const auto account = service_.key_.Check(info.getUserPassword(), now);
    // The password field carries a token, and the key tells which account it belongs to. Comparing
    // that with the name sent stops a token for one account from logging in as another.
    if (!account || *account != info.getUserName()) {
      const std::string& name = info.getUserName();
      // The name is still unchecked client input, so it is logged only when it has the form of an
      // account name; line breaks, for example, cannot get into the log this way.
      service_.log_.Line("game", "refused " + (Accounts::ValidName(name) ? "account " + name : "a login") +
                                     ": the token is not valid for it");
      return std::nullopt;
    }
    account_ = *account;
    bool again = false;
    {
      std::lock_guard lock(service_.mutex_);
      // The first login creates an empty slot; a later one finds the older connection there,
      // closes it and takes its place.
      auto& slot = service_.online_[account_];
      // Closed under the lock: the older session leaves the table under it too, so the pointer is live.
      if (slot) slot->Close();
      again = slot != nullptr;
      slot = &connection_;
      std::string problem;
      service_.world_.Enter(account_, &problem);
      // A problem with entering the account is logged but does not refuse the login.
      if (!problem.empty()) service_.log_.Line("game", "account " + account_ + " starts afresh: " + problem);
    }
    if (again) service_.log_.Line("game", "account " + account_ + " logged in again: its older connection ends");
    service_.log_.Line("game", "account " + account_ + " logged in (socket " + std::to_string(connection_.id()) + ")");
    return BasicServer::S2C_BasicClientVerifyResult(connection_.id(), std::string("welcome"));
  }

  void Message(std::uint8_t mainOrder, std::uint8_t subOrder, QNBasicProtocolPack::QNProtocolBuf& body) override {
    {
      std::lock_guard lock(service_.mutex_);
      Handle(mainOrder, subOrder, body);
      std::string error;
      // Saves after each message that was handled, including refused ones and those that only
      // read. A failed save is logged and the replies still go out. When Handle throws, neither
      // the save nor the sending is reached.
      if (!service_.world_.Save(service_.world_.Enter(account_), error))
        service_.log_.Line("game", "account " + account_ + ": the state cannot be kept: " + error);
    }
    // Sent outside the world's lock: a client slow to read holds up only itself.
    for (auto& [orders, bytes] : replies_) connection_.SendMessage(orders.first, orders.second, bytes);
    replies_.clear();
  }

  // Runs with the service's mutex held and only queues its replies. Each branch for a known
  // message reads its fields and calls End before it acts, so a body that is too short or too long
  // raises before the player moves, fights or buys.
  void Handle(std::uint8_t mainOrder, std::uint8_t subOrder, QNBasicProtocolPack::QNProtocolBuf& body) {
    Incoming in(body);
    GameWorld& world = service_.world_;
    Player& p = world.Enter(account_);
    const std::string who = "account " + account_;
    using namespace order;
    if (mainOrder == kWorld && subOrder == kEnter) {
      in.End();
      service_.log_.Line("game", who + " entered the world at " + Cell(p.x, p.y));
      Reply(kWorld, kEnter, WorldState(world, p));
    } else if (mainOrder == kWorld && subOrder == kMove) {
      // Declarators in one declaration are evaluated left to right, so x is read before y; as two
      // arguments of one call their order would not be certain.
      const int x = in.Int(), y = in.Int();
      in.End();
      const bool ok = world.Move(p, x, y);
      service_.log_.Line("game", who + (ok ? " moved to " : " could not move to ") + Cell(x, y));
      // The enemy met travels with the step, so the client stops walking at once.
      const EnemyData* e = ok ? world.EnemyNear(p) : nullptr;
      if (e) service_.log_.Line("game", who + " met enemy " + std::to_string(e->id) + " (" + e->kind + ")");
      // Sends the player's position after the attempt, not the cell asked for, so a refused step
      // still tells the client where the player stands. Enemy id 0 with an empty kind means nobody
      // was met.
      Reply(kWorld, kMove, Outgoing().Byte(ok ? 1 : 0).Int(p.x).Int(p.y).Int(e ? e->id : 0).String(e ? e->kind : ""));
    } else if (mainOrder == kFight && subOrder == kStart) {
      const int enemyId = in.Int();
      in.End();
      std::string why;
      const auto fight = world.StartFight(p, enemyId, why);
      // Looked up apart from the fight, so a refusal can still name the enemy. An unknown id gives
      // null, sent as an empty kind and 0 hit points; the reply has the same fields either way.
      const EnemyData* e = world.data().Enemy(enemyId);
      service_.log_.Line("game", who + (fight ? " fights enemy " : " cannot fight enemy ") + std::to_string(enemyId) +
                                     (fight ? "" : ": " + why));
      Reply(kFight, kStart,
            Outgoing()
                .Byte(fight ? 1 : 0)
                .Int(enemyId)
                .String(e ? e->kind : "")
                .Int(fight ? fight->enemyHp : 0)
                .Int(e ? e->hp : 0)
                .Int(p.hp)
                .Int(p.maxHp)
                .String(why));
    } else if (mainOrder == kFight && subOrder == kAttack) {
      in.End();
      const auto r = world.Attack(p);
      if (!r) return Refuse(mainOrder, subOrder, "not in a fight");
      // Indexed by the outcome's numeric value, which also goes to the client. The entries must
      // keep the enum's order, and a fourth outcome would need an entry here, or the index would
      // run past the table.
      static const char* kOutcome[] = {"", ", enemy beaten", ", player beaten"};
      service_.log_.Line("game", who + " hits for " + std::to_string(r->dealt) + (r->critical ? " (critical)" : "") +
                                     ", takes " + std::to_string(r->taken) + kOutcome[static_cast<int>(r->outcome)]);
      Reply(kFight, kAttack,
            Outgoing()
                .Int(r->dealt)
                .Byte(r->critical ? 1 : 0)
                .Int(r->enemyHp)
                .Int(r->taken)
                .Int(r->playerHp)
                .Byte(static_cast<int>(r->outcome))
                .Int(r->goldWon)
                .Int(p.gold));
    } else if (mainOrder == kFight && subOrder == kFlee) {
      in.End();
      const bool ok = world.Flee(p);
      service_.log_.Line("game", who + (ok ? " fled" : " cannot flee: not in a fight"));
      Reply(kFight, kFlee, Outgoing().Byte(ok ? 1 : 0));
    } else if (mainOrder == kShop && subOrder == kList) {
      in.End();
      Outgoing out;
      // The count goes first, so the reader knows how many groups of four fields follow.
      out.Short(static_cast<int>(world.data().items.size()));
      for (const auto& item : world.data().items) out.Int(item.id).String(item.name).Int(item.price).String(item.kind);
      Reply(kShop, kList, out);
    } else if (mainOrder == kShop && subOrder == kOrder) {
      const int itemId = in.Int();
      in.End();
      std::string why;
      // An empty order id means the order was refused, with the reason in `why`.
      const std::string orderId = world.Order(p, itemId, why);
      const ItemData* item = world.data().Item(itemId);
      service_.log_.Line("game", who + (orderId.empty() ? " cannot order item " + std::to_string(itemId) + ": " + why
                                                        : " ordered item " + std::to_string(itemId)));
      Reply(
          kShop, kOrder,
          Outgoing().Byte(orderId.empty() ? 0 : 1).Int(itemId).String(orderId).Int(item ? item->price : 0).String(why));
    } else if (mainOrder == kShop && subOrder == kBuy) {
      const int itemId = in.Int();
      const std::string orderId = in.String();
      in.End();
      // Here an empty string means success, the reverse of Order above, and any other text is the
      // reason for the refusal.
      const std::string why = world.Buy(p, itemId, orderId);
      service_.log_.Line("game", who + (why.empty() ? " bought item " : " could not buy item ") +
                                     std::to_string(itemId) + (why.empty() ? "" : ": " + why));
      // Looked up after Buy, so the count sent is the one the purchase left; an item the player
      // does not own counts as 0.
      const auto owned = p.items.find(itemId);
      Reply(kShop, kBuy,
            Outgoing()
                .Byte(why.empty() ? 1 : 0)
                .Int(itemId)
                .Int(owned == p.items.end() ? 0 : owned->second)
                .Int(p.hp)
                .Int(p.attack)
                .String(why));
    } else {
      Refuse(mainOrder, subOrder, "unknown message");
    }
  }

  void Closed() override {
    // Still empty when the handshake never succeeded, in which case the table holds nothing of
    // this session.
    if (account_.empty()) return;
    std::lock_guard lock(service_.mutex_);
    const auto it = service_.online_.find(account_);
    // Removes the entry only if it is still this connection. When connection 2 has replaced
    // connection 1 for the same account, the late Closed of 1 finds 2 there and leaves it online.
    if (it != service_.online_.end() && it->second == &connection_) service_.online_.erase(it);
  }

 private:
  static std::string Cell(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

  static Outgoing WorldState(const GameWorld& world, const Player& p) {
    Outgoing out;
    out.Int(p.x).Int(p.y).Int(p.hp).Int(p.maxHp).Int(p.attack).Int(p.gold);
    // Outside a fight both numbers are sent as 0, so the layout stays the same.
    out.Int(p.fight ? p.fight->enemyId : 0).Int(p.fight ? p.fight->enemyHp : 0);
    const auto living = world.LivingEnemies(p);
    out.Short(static_cast<int>(living.size()));
    for (const auto* e : living) out.Int(e->id).String(e->kind).Int(e->x).Int(e->y).Int(e->hp);
    out.Short(static_cast<int>(p.items.size()));
    for (const auto& [id, count] : p.items) out.Int(id).Int(count);
    return out;
  }

  void Reply(std::uint8_t mainOrder, std::uint8_t subOrder, const Outgoing& body) {
    // Turned into bytes at once, while the lock is held, so the later sending reads nothing from
    // the world.
    replies_.emplace_back(std::pair(mainOrder, subOrder), body.Build());
  }

  void Refuse(std::uint8_t mainOrder, std::uint8_t subOrder, const std::string& why) {
    service_.log_.Line("game", "account " + account_ + ": refused message " + std::to_string(mainOrder) + "/" +
                                   std::to_string(subOrder) + ": " + why);
    // Echoes the refused orders so the client can match the error to its request: an unknown
    // message 3/9 is answered with 9/1, holding the bytes 3 and 9 and then the reason. The
    // connection stays open.
    Reply(order::kError, order::kRefused, Outgoing().Byte(mainOrder).Byte(subOrder).String(why));
  }

  GameService& service_;
  FrameConnection& connection_;
  std::string account_;
  std::vector<std::pair<std::pair<std::uint8_t, std::uint8_t>, QNBasicProtocolPack::QNBytes>> replies_;
};

GameService::GameService(GameWorld world, SessionKey key, ServerLog& log)
    : world_(std::move(world)), key_(key), log_(log) {}

// The session keeps references to this service and to the connection, so both must outlive it; the
// listener has to be stopped before the service is destroyed.
std::unique_ptr<FrameSession> GameService::MakeSession(FrameConnection& connection) {
  return std::make_unique<Session>(*this, connection);
}

}  // namespace kel::demo
