// The demo's login and game servers on loopback, spoken to by the host's own client: the login
// hands out a token only for the right password, the game server takes only a token signed for
// the account, answers world, fight and shop messages, and ends a connection that sends a body
// it cannot read or that is replaced by a newer login of the same account.
#include <gtest/gtest.h>

#include <fstream>

#include "accounts.h"
#include "demo_messages.h"
#include "frame_listener.h"
#include "game_service.h"
#include "login_service.h"
#include "net/client_fixture.h"
#include "support/temp_dir.h"

namespace {

using namespace kel::test;
using kel::demo::Outgoing;
namespace order = kel::demo::order;

// Starts the login and game services behind listeners on loopback and plays a client against them.
// LoginToken trades a password for a token, GameClient presents that token to the game server in
// the password's place, and Ask sends one message and collects the answers for Reply to take
// apart. Both services get the same session key, without which the game server could not accept
// the login server's tokens. Replies have to be read field by field in wire order, so even values
// a test does not care about must be consumed.
class DemoServersTest : public ClientTest {
 protected:
  DemoServersTest() {
    std::string error;
    // The key has to be in place before the services below are built, as both are given it.
    key = *kel::demo::SessionKey::LoadOrCreate((dir.path() / "session.key").string(), error);
    const auto accountsPath = (dir.path() / "accounts.txt").string();
    // The fixture is built anew for each test, and so is this password hash, hence the minimal
    // cost.
    std::ofstream(accountsPath) << *kel::demo::Accounts::Line("hero", "pass word", error,
                                                              kel::demo::Accounts::Cost::Minimal)
                                << "\n";
    login = std::make_unique<kel::demo::LoginService>(*kel::demo::Accounts::Load(accountsPath, error), key, log);
    kel::demo::WorldData w;
    w.map = {"#####", "#...#", "#####"};
    w.startX = 1;
    w.startY = 1;
    w.playerHp = 20;
    w.playerAttack = 50;
    // With 10 hit points against a player attack of 50, the slime falls at the first blow. It
    // stands at (3, 1), one step beyond the cell the player walks to.
    w.enemies = {{7, "slime", 3, 1, 10, 1, 4}};
    w.items = {{1, "shop.potion", 99, "potion", 0}};
    game = std::make_unique<kel::demo::GameService>(kel::demo::GameWorld(std::move(w), 5), key, log);
    // The lambda reaches the service through `this` when a connection needs a session, so the
    // service is created first.
    loginListener = std::make_unique<kel::demo::FrameListener>(
        "login", "127.0.0.1", 0, [this](auto& c) { return login->MakeSession(c); }, log);
    gameListener = std::make_unique<kel::demo::FrameListener>(
        "game", "127.0.0.1", 0, [this](auto& c) { return game->MakeSession(c); }, log);
  }

  // Logs in to the login server; the token on success.
  std::optional<std::string> LoginToken(const std::string& account, const std::string& password) {
    auto c = make("127.0.0.1", loginListener->port(), 1, account, password, "");
    c->login();
    EXPECT_TRUE(pumpUntil([&] { return !c->outcomes().empty(); }));
    const auto outcome = c->outcomes().at(0);
    // rfind with position 0 is a test for a prefix. Any other outcome counts as a refused login.
    if (outcome.rfind("LoginSuc(", 0) != 0) return std::nullopt;
    // "LoginSuc(" takes 9 characters and the closing bracket one: "LoginSuc(abc)" has 13, so 3 are
    // taken from position 9, giving "abc".
    return outcome.substr(9, outcome.size() - 10);
  }

  // Returns the client whether or not the login succeeded, so a caller has to look at its
  // outcomes.
  std::shared_ptr<RecordingClient> GameClient(const std::string& account, const std::string& token) {
    auto c = make("127.0.0.1", gameListener->port(), 2, account, token, "");
    c->login();
    EXPECT_TRUE(pumpUntil([&] { return !c->outcomes().empty(); }));
    return c;
  }

  // Sends one message and returns the next `replies` bodies that arrive.
  std::vector<QNBasicProtocolPack::QNBytes> Ask(RecordingClient& c, std::uint8_t mainOrder, std::uint8_t subOrder,
                                                const Outgoing& body = Outgoing(), std::size_t replies = 1) {
    // Bodies that came before this message are left out of the result by starting at this count.
    const std::size_t before = c.bodies.size();
    // A package is the main order, the sub order and then the body's fields.
    std::vector<std::uint8_t> package{mainOrder, subOrder};
    const auto b = body.Build();
    package.insert(package.end(), b.begin(), b.end());
    c.sendMes(package);
    // A timeout fails the test but does not leave the function. The result may then be empty, and
    // the caller's at(0) throws.
    EXPECT_TRUE(pumpUntil([&] { return c.bodies.size() >= before + replies; }));
    return {c.bodies.begin() + static_cast<std::ptrdiff_t>(before), c.bodies.end()};
  }

  TempDir dir{"demo_servers"};
  kel::demo::ServerLog log;
  kel::demo::SessionKey key;
  std::unique_ptr<kel::demo::LoginService> login;
  std::unique_ptr<kel::demo::GameService> game;
  // Members are destroyed in reverse order, so the listeners go before the services their lambdas
  // use, and the services before the key and the log.
  std::unique_ptr<kel::demo::FrameListener> loginListener, gameListener;
};

// Reads a reply: its two orders, then its fields in turn.
struct Reply {
  // Taking the two orders here leaves the buffer at the first field.
  explicit Reply(QNBasicProtocolPack::QNBytes bytes) : buf(std::move(bytes)) {
    mainOrder = buf.get();
    subOrder = buf.get();
  }
  int Int() { return buf.getInt(); }
  int Byte() { return buf.get(); }
  int Short() { return buf.getShort(); }
  // An absent string reads as "", so a test cannot tell it from an empty one.
  std::string String() { return buf.getString().value_or(""); }
  QNBasicProtocolPack::QNProtocolBuf buf;
  int mainOrder = 0, subOrder = 0;
};

TEST_F(DemoServersTest, OnlyTheRightPasswordGetsAToken) {
  EXPECT_FALSE(LoginToken("hero", "wrong"));
  EXPECT_FALSE(LoginToken("nobody", "pass word"));
  const auto token = LoginToken("hero", "pass word");
  ASSERT_TRUE(token);
  EXPECT_EQ(token->rfind("hero.", 0), 0u);
}

TEST_F(DemoServersTest, TheGameServerTakesOnlyATokenSignedForTheAccount) {
  const auto token = *LoginToken("hero", "pass word");
  EXPECT_EQ(GameClient("villain", token)->outcomes(), (std::vector<std::string>{"LoginFail"}));
  // The expiry lies far ahead, so it is the made-up mac that has to fail.
  EXPECT_EQ(GameClient("hero", "hero.99999999999.00")->outcomes(), (std::vector<std::string>{"LoginFail"}));
  EXPECT_EQ(GameClient("hero", token)->outcomes(), (std::vector<std::string>{"LoginSuc(welcome)"}));
}

TEST_F(DemoServersTest, APlayerEntersWalksMeetsAnEnemyWinsAndBuys) {
  auto c = GameClient("hero", *LoginToken("hero", "pass word"));
  ASSERT_EQ(c->outcomes(), (std::vector<std::string>{"LoginSuc(welcome)"}));

  Reply world(Ask(*c, order::kWorld, order::kEnter).at(0));
  EXPECT_EQ(std::pair(world.mainOrder, world.subOrder), std::pair(1, 1));
  EXPECT_EQ(world.Int(), 1);                                        // x
  EXPECT_EQ(world.Int(), 1);                                        // y
  EXPECT_EQ(world.Int(), 20);                                       // hp
  world.Int(), world.Int(), world.Int(), world.Int(), world.Int();  // max hp, attack, gold, no fight
  // The number of enemies, followed by the fields of each.
  EXPECT_EQ(world.Short(), 1);
  EXPECT_EQ(world.Int(), 7);
  EXPECT_EQ(world.String(), "slime");

  Reply move(Ask(*c, order::kWorld, order::kMove, Outgoing().Int(2).Int(1)).at(0));
  EXPECT_EQ(move.Byte(), 1);
  // x gets a statement of its own because the order in which a call's arguments are evaluated is
  // unspecified: with two Int() calls in one std::pair, x and y could be swapped.
  const int movedX = move.Int();
  EXPECT_EQ(std::pair(movedX, move.Int()), std::pair(2, 1));
  EXPECT_EQ(move.Int(), 7) << "the slime next to the step";
  EXPECT_EQ(move.String(), "slime");

  Reply start(Ask(*c, order::kFight, order::kStart, Outgoing().Int(7)).at(0));
  EXPECT_EQ(start.Byte(), 1);
  Reply attack(Ask(*c, order::kFight, order::kAttack).at(0));
  EXPECT_EQ(std::pair(attack.mainOrder, attack.subOrder), std::pair(2, 2));
  attack.Int(), attack.Byte();
  EXPECT_EQ(attack.Int(), 0) << "50 attack beats 10 hit points at once";
  attack.Int(), attack.Int();
  EXPECT_EQ(attack.Byte(), 1) << "won";
  EXPECT_EQ(attack.Int(), 4);
  Reply again(Ask(*c, order::kFight, order::kAttack).at(0));
  // An attack without a fight is answered under orders 9, 1 instead of 2, 2. The connection stays
  // up, as the shop messages after it show.
  EXPECT_EQ(std::pair(again.mainOrder, again.subOrder), std::pair(9, 1)) << "no fight any more";

  Reply list(Ask(*c, order::kShop, order::kList).at(0));
  EXPECT_EQ(list.Short(), 1);
  EXPECT_EQ(list.Int(), 1);
  EXPECT_EQ(list.String(), "shop.potion");
  EXPECT_EQ(list.Int(), 99);
  // An order id the client never asked for is refused; the one the server issued buys the item once.
  Reply made_up(Ask(*c, order::kShop, order::kBuy, Outgoing().Int(1).String("sandbox-order-1")).at(0));
  EXPECT_EQ(made_up.Byte(), 0);
  // Four numbers stand between the result byte and the reason. They are read only to reach the
  // text.
  made_up.Int(), made_up.Int(), made_up.Int(), made_up.Int();
  EXPECT_EQ(made_up.String(), "unknown order");
  Reply ordered(Ask(*c, order::kShop, order::kOrder, Outgoing().Int(1)).at(0));
  EXPECT_EQ(std::pair(ordered.mainOrder, ordered.subOrder), std::pair(3, 3));
  EXPECT_EQ(ordered.Byte(), 1);
  EXPECT_EQ(ordered.Int(), 1);
  const std::string id = ordered.String();
  EXPECT_EQ(id.rfind("ord-", 0), 0u) << id;
  EXPECT_EQ(ordered.Int(), 99) << "the price to pay";
  EXPECT_EQ(ordered.String(), "");
  Reply bought(Ask(*c, order::kShop, order::kBuy, Outgoing().Int(1).String(id)).at(0));
  EXPECT_EQ(bought.Byte(), 1);
  Reply twice(Ask(*c, order::kShop, order::kBuy, Outgoing().Int(1).String(id)).at(0));
  EXPECT_EQ(twice.Byte(), 0);
  twice.Int(), twice.Int(), twice.Int(), twice.Int();
  EXPECT_EQ(twice.String(), "order already used");
  Reply unknown(Ask(*c, order::kShop, order::kOrder, Outgoing().Int(42)).at(0));
  EXPECT_EQ(unknown.Byte(), 0);
  // A refusal has the same layout as an issued order, so item, id and price are still there to be
  // skipped before the reason.
  unknown.Int(), unknown.String(), unknown.Int();
  EXPECT_EQ(unknown.String(), "unknown item");
}

TEST_F(DemoServersTest, ABodyTheServerCannotReadEndsTheConnection) {
  const auto token = *LoginToken("hero", "pass word");
  // The first body ends before the sub order. The other two have both orders, but the bytes after
  // them do not fit the message.
  for (std::vector<std::uint8_t> bad : {std::vector<std::uint8_t>{1}, {1, 2, 0, 0}, {1, 1, 0}}) {
    // Each bad body ends its connection, so every round logs in again. The same token serves all
    // three, as it is not used up by a login.
    auto c = GameClient("hero", token);
    c->sendMes(bad);
    settle(*c);
    EXPECT_EQ(c->outcomes(), (std::vector<std::string>{"LoginSuc(welcome)", "Disconnect(1)"})) << bad.size();
  }
}

TEST_F(DemoServersTest, ANewerLoginOfTheAccountEndsTheOlderConnection) {
  const auto token = *LoginToken("hero", "pass word");
  auto first = GameClient("hero", token);
  auto second = GameClient("hero", token);
  settle(*first);
  EXPECT_EQ(first->outcomes(), (std::vector<std::string>{"LoginSuc(welcome)", "Disconnect(1)"}));
  // Asked after the first connection has ended, so the answer shows that only the older one was
  // dropped.
  Reply world(Ask(*second, order::kWorld, order::kEnter).at(0));
  EXPECT_EQ(world.mainOrder, 1) << "the newer connection goes on";
}

}  // namespace
