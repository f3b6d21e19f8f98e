// Dispatch of full packages by main order and sub order to typed handlers.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/logger.h"
#include "net/protocol_message.h"
#include "net/qn_basic_protocol_dispather.h"
#include "net/qn_basic_protocol_sub_order_dealer.h"

namespace {

using namespace QNBasicProtocolPack;

// Main order 3, sub order 1: numbers only.
class S2C_Score : public kel::net::ProtocolMessage {
 public:
  std::uint8_t getMainOrder() const override { return 3; }
  std::uint8_t getSubOrder() const override { return 1; }
  // The size must equal what PutUnzipBuf writes: 4 bytes for the int and 8 for the long. The two
  // order bytes are not part of it; the full package adds them.
  std::int32_t GetBufSize() const override { return 4 + 8; }
  void PutUnzipBuf(QNProtocolBuf& b) const override {
    b.putInt(level);
    b.putLong(score);
  }
  // Fields are read back in the order they were written, since the body carries no field names. A
  // body that ends early leaves the later numbers at 0.
  void ReadUnzipBuf(QNProtocolBuf& b) override {
    level = b.getInt();
    score = b.getLong();
  }
  std::int32_t level = 0;
  std::int64_t score = 0;
};

// Main order 3, sub order 2: an int and a string.
class S2C_Greeting : public kel::net::ProtocolMessage {
 public:
  std::uint8_t getMainOrder() const override { return 3; }
  std::uint8_t getSubOrder() const override { return 2; }
  // The string's share covers its count as well as its text: for "ab" it is 2 + 2 bytes, so with
  // the int the body takes 8.
  std::int32_t GetBufSize() const override { return 4 + QNProtocolCommon::GetStringBufSize(text); }
  void PutUnzipBuf(QNProtocolBuf& b) const override {
    b.putInt(id);
    b.putString(text);
  }
  void ReadUnzipBuf(QNProtocolBuf& b) override {
    id = b.getInt();
    // A string that comes back with no value becomes "", so the field can be compared without a
    // null case.
    text = b.getString().value_or("");
  }
  std::int32_t id = 0;
  std::string text;
};

// A message that claims main order 9 and sub order `Sub`.
template <int Sub>
class S2C_Other : public S2C_Score {
 public:
  // The body is inherited from S2C_Score and just the orders change, so a handler can be given a
  // foreign main order or a sub order at the edge of the room without a new body layout.
  std::uint8_t getMainOrder() const override { return 9; }
  std::uint8_t getSubOrder() const override { return Sub; }
};

struct Connection : _IQNProtocolDealer {
  std::string name;
};

// Stands in for a real handler: it keeps a copy of the message it is handed and the dealer pointer
// that came along. The tests then look at what arrived, after the dispatch has returned.
template <class T>
class Recorder : public _AQNBasicProtocolSubOrderDealer<T> {
 public:
  explicit Recorder(std::string tag = "") : tag(std::move(tag)) {}
  std::vector<T> got;
  std::vector<_IQNProtocolDealer*> dealers;
  std::string tag;
  bool fail = false;

 protected:
  void _dealProtocol(_IQNProtocolDealer* d, T& m) override {
    // The throw comes before anything is recorded, so a failed call leaves `got` and `dealers` as
    // they were.
    if (fail) throw std::runtime_error("the handler broke on purpose");
    dealers.push_back(d);
    got.push_back(m);
  }
};

// Raw wire bytes: the first is the main order, the second the sub order, and the rest is the body.
// Writing them by hand allows packages that no message class would produce, such as one that ends
// too soon.
QNBytes package(std::initializer_list<std::uint8_t> bytes) { return QNBytes(bytes); }

TEST(Dispatch, RoutesAFullPackageToItsTypedHandler) {
  QNBasicProtocolDispather dispatcher;
  auto main3 = std::make_shared<QNBasicProtocolMainOrderDealer>(3, 5);
  auto scores = std::make_shared<Recorder<S2C_Score>>();
  auto greetings = std::make_shared<Recorder<S2C_Greeting>>();
  // No order is passed here: the slot comes from the message type the handler is made for, so
  // S2C_Score lands at sub order 1 and S2C_Greeting at 2.
  main3->regDealer(scores);
  main3->regDealer(greetings);
  dispatcher.RegProtocol(main3);
  EXPECT_EQ(dispatcher.GetMainOrderDealer(3), main3.get());
  EXPECT_EQ(dispatcher.GetMainOrderDealer(4), nullptr);

  S2C_Greeting hello;
  hello.id = 77;
  hello.text = "hello";
  Connection conn;
  engine::LogCapture log;
  EXPECT_TRUE(dispatcher.DealProtocol(&conn, hello.makeFullPackage()));
  ASSERT_EQ(greetings->got.size(), 1u);
  EXPECT_EQ(greetings->got[0].id, 77);
  EXPECT_EQ(greetings->got[0].text, "hello");
  EXPECT_EQ(greetings->dealers[0], &conn) << "the dealer object is passed through untouched";
  EXPECT_TRUE(scores->got.empty());
  EXPECT_TRUE(log.entries().empty());
}

TEST(Dispatch, UnregisteredOrdersGiveFalseWithoutALog) {
  QNBasicProtocolDispather dispatcher;
  auto main3 = std::make_shared<QNBasicProtocolMainOrderDealer>(3, 5);
  main3->regDealer(std::make_shared<Recorder<S2C_Score>>());
  dispatcher.RegProtocol(main3);
  engine::LogCapture log;
  EXPECT_FALSE(dispatcher.DealProtocol(nullptr, package({4, 1, 0, 0, 0, 0})));  // no main-order dealer
  EXPECT_FALSE(dispatcher.DealProtocol(nullptr, package({3, 4})));              // no handler at sub 4
  // The main-order dealer was made with a maximum of 5, so 200 must be turned away by a bounds
  // check before the array is touched.
  EXPECT_FALSE(dispatcher.DealProtocol(nullptr, package({3, 200})));            // beyond the room
  EXPECT_FALSE(dispatcher.DealProtocol(nullptr, package({})));                  // reads main order 0
  EXPECT_FALSE(main3->dispathProtocol(nullptr, nullptr));
  EXPECT_TRUE(log.entries().empty());
}

TEST(Dispatch, RoomCoversSubOrdersUpToTheMaximum) {
  engine::LogCapture log;
  // The second argument is the highest sub order, not a count: 5 needs the slots 0 to 5, six in
  // all. By the same sum a maximum of -1 gives no slots.
  QNBasicProtocolMainOrderDealer main9(9, 5);
  EXPECT_EQ(main9.dealArray.size(), 6u);
  auto five = std::make_shared<Recorder<S2C_Other<5>>>();
  main9.regDealer(five);
  EXPECT_EQ(main9.dealArray[5], five);
  // Sub order 6 is one past the last slot. The handler is refused with an error in the log, and
  // the array does not grow for it.
  main9.regDealer(std::make_shared<Recorder<S2C_Other<6>>>());
  EXPECT_EQ(log.count("9 Protocol dispather don't have 6 size list to save the dealer obj!",
                      static_cast<int>(engine::LogLevel::Error)),
            1);
  QNBasicProtocolMainOrderDealer none(9, -1);
  EXPECT_TRUE(none.dealArray.empty());
}

TEST(Dispatch, ASecondHandlerForTheSamePairReplacesTheFirst) {
  QNBasicProtocolDispather dispatcher;
  auto main3 = std::make_shared<QNBasicProtocolMainOrderDealer>(3, 5);
  auto first = std::make_shared<Recorder<S2C_Score>>("first");
  auto second = std::make_shared<Recorder<S2C_Score>>("second");
  main3->regDealer(first);
  main3->regDealer(second);
  dispatcher.RegProtocol(main3);
  // The body is the int 9 alone. The eight bytes of the score are absent, which does not keep the
  // message from its handler.
  EXPECT_TRUE(dispatcher.DealProtocol(nullptr, package({3, 1, 0, 0, 0, 9})));
  EXPECT_TRUE(first->got.empty());
  ASSERT_EQ(second->got.size(), 1u);
  EXPECT_EQ(second->got[0].level, 9);
  // A second main-order dealer replaces the first as well.
  auto again = std::make_shared<QNBasicProtocolMainOrderDealer>(3, 1);
  dispatcher.RegProtocol(again);
  EXPECT_EQ(dispatcher.GetMainOrderDealer(3), again.get());
}

TEST(Dispatch, AMismatchedMainOrderIsLoggedAndStillRegistered) {
  engine::LogCapture log;
  auto main3 = std::make_shared<QNBasicProtocolMainOrderDealer>(3, 5);
  auto other = std::make_shared<Recorder<S2C_Other<2>>>();
  // The handler's message says main order 9 while this dealer serves 3. The mismatch is noticed at
  // registration, so the log capture has to exist before this call; the slot is still chosen by
  // sub order 2.
  main3->regDealer(other);
  EXPECT_EQ(main3->dealArray[2], other);
  const std::string text = log.text();
  EXPECT_NE(text.find("3 doesn't match the dealer's("), std::string::npos) << text;
  EXPECT_NE(text.find("Recorder<"), std::string::npos) << "the handler's type is named: " << text;
  EXPECT_NE(text.find(") main order: 9!"), std::string::npos) << text;
}

TEST(Dispatch, AShortBodyOfNumbersReachesTheHandlerWithZeroesAndNoLog) {
  QNBasicProtocolDispather dispatcher;
  auto main3 = std::make_shared<QNBasicProtocolMainOrderDealer>(3, 5);
  auto scores = std::make_shared<Recorder<S2C_Score>>();
  main3->regDealer(scores);
  dispatcher.RegProtocol(main3);
  engine::LogCapture log;
  // The level is 0, 0, 1, 0, which is 256 with the high byte first. Two bytes cannot fill a long,
  // so the score is 0 rather than a value made from half its bytes.
  EXPECT_TRUE(dispatcher.DealProtocol(nullptr, package({3, 1, 0, 0, 1, 0, 0, 0})));  // an int, then 2 bytes
  ASSERT_EQ(scores->got.size(), 1u);
  EXPECT_EQ(scores->got[0].level, 256);
  EXPECT_EQ(scores->got[0].score, 0);
  EXPECT_TRUE(log.entries().empty());
}

TEST(Dispatch, AnUnreadableBodyIsLoggedAndStillHandedOn) {
  QNBasicProtocolDispather dispatcher;
  auto main3 = std::make_shared<QNBasicProtocolMainOrderDealer>(3, 5);
  auto greetings = std::make_shared<Recorder<S2C_Greeting>>();
  main3->regDealer(greetings);
  dispatcher.RegProtocol(main3);
  engine::LogCapture log;
  // id 5, then a string count of 9 with 2 bytes behind it.
  EXPECT_TRUE(dispatcher.DealProtocol(nullptr, package({3, 2, 0, 0, 0, 5, 0, 9, 'h', 'i'})));
  // The id was read before the string failed and is kept, while the text stays at its default. A
  // handler can therefore receive a partly filled message, and DealProtocol still answers true.
  ASSERT_EQ(greetings->got.size(), 1u);
  EXPECT_EQ(greetings->got[0].id, 5);
  EXPECT_EQ(greetings->got[0].text, "");
  EXPECT_EQ(log.count("Reading Protocol: 3 - 2 Error!\n", static_cast<int>(engine::LogLevel::Error)), 1) << log.text();
  EXPECT_TRUE(log.contains("runs past the end")) << "the failure's own message follows: " << log.text();
}

TEST(Dispatch, AFailingHandlerIsCaughtLoggedAndTheDispatcherStaysUsable) {
  QNBasicProtocolDispather dispatcher;
  auto main3 = std::make_shared<QNBasicProtocolMainOrderDealer>(3, 5);
  auto scores = std::make_shared<Recorder<S2C_Score>>();
  main3->regDealer(scores);
  dispatcher.RegProtocol(main3);
  engine::LogCapture log;
  scores->fail = true;
  // The empty body is no obstacle, as the numbers read as 0; the false comes from the handler's
  // exception, which must not escape DealProtocol.
  EXPECT_FALSE(dispatcher.DealProtocol(nullptr, package({3, 1})));
  EXPECT_EQ(log.count("the handler broke on purpose", static_cast<int>(engine::LogLevel::Error)), 1);
  scores->fail = false;
  EXPECT_TRUE(dispatcher.DealProtocol(nullptr, package({3, 1, 0, 0, 0, 1})));
  // One entry, not two: the first call threw before recording, and the second was recorded
  // normally.
  EXPECT_EQ(scores->got.size(), 1u);
}

TEST(Messages, PackagesHoldOrdersAndBodyAtTheirSizes) {
  S2C_Greeting g;
  g.id = 0x01020304;
  g.text = "ab";
  EXPECT_EQ(g.GetBufSize(), 8);
  EXPECT_EQ(g.GetFullPackBufSize(), 10);
  // Two order bytes, the id with its high byte first, a two-byte string count of 2, then the text:
  // 2 + 4 + 2 + 2 = 10.
  EXPECT_EQ(g.makeFullPackage(), (QNBytes{3, 2, 1, 2, 3, 4, 0, 2, 'a', 'b'}));
  EXPECT_EQ(g.makePackage(), (QNBytes{1, 2, 3, 4, 0, 2, 'a', 'b'}));
  // Into a given buffer, at its position; nothing for none.
  QNProtocolBuf buf(QNBytes(12, 0));
  // Starting at 1 shows that the package goes in at the current position: ten bytes later the
  // position is 11.
  buf.setPosition(1);
  g.makeFullPackage(&buf);
  EXPECT_EQ(buf.getCurPos(), 11);
  g.makeFullPackage(nullptr);
  S2C_Greeting back;
  // readPackage takes the body without the two order bytes, so it pairs with makePackage and not
  // with makeFullPackage.
  back.readPackage(g.makePackage());
  EXPECT_EQ(back.id, g.id);
  EXPECT_EQ(back.text, "ab");
}

}  // namespace
