// The framework toolbox: time stamps, calendar tags, bits, hex text, enumerations, sibling order.
#include "tasks/qn_common.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "engine/base/logger.h"
#include "engine/object/runtime.h"

namespace {

using kel::util::DateTime;
using QNPackage::QNCommon;

// The gap before Blue separates values from positions, and Green combined with Blue gives 5, which
// no name declares.
enum class E_Color { Red = 0, Green = 1, Blue = 4 };

}  // namespace

// A specialization has to sit in a namespace enclosing its template, so the unnamed namespace is
// closed before it and opened again after it.
template <>
struct engine::EnumNames<E_Color> {
  static constexpr std::string_view type_name = "E_Color";
  static constexpr engine::EnumName<E_Color> values[] = {
      {"Red", E_Color::Red}, {"Green", E_Color::Green}, {"Blue", E_Color::Blue}};
};

namespace {

TEST(QNCommon, TimeStampsCountFromTheUnixEpoch) {
  struct Case {
    const char* name;
    DateTime date;
    int64_t seconds;
    int64_t millis;
  };
  // In the third case 15,000,000 ticks are 1.5 seconds: -1500 in milliseconds, and -1 in seconds
  // where rounding down would give -2.
  const Case cases[] = {
      {"the epoch", DateTime(1970, 1, 1), 0, 0},
      {"a moment with milliseconds", DateTime(2024, 5, 17, 8, 30, 1, 999), 1715934601, 1715934601999},
      {"before the epoch truncates toward zero", DateTime(DateTime::UnixEpochTicks - 15'000'000), -1, -1500},
      {"the last second that fits", DateTime(2038, 1, 19, 3, 14, 7), 2147483647, 2147483647000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QNCommon::getTimeSec(c.date), c.seconds) << c.name;
    EXPECT_EQ(QNCommon::getTimeMill(c.date), c.millis) << c.name;
  }
  // From 2038-01-19 03:14:08 UTC on, the seconds no longer fit 32 bits.
  EXPECT_THROW(QNCommon::getTimeSec(DateTime(2038, 1, 19, 3, 14, 8)), std::overflow_error);
  // Milliseconds are 64 bits wide, so the moment that overflows the seconds above still has a
  // valid stamp here.
  EXPECT_EQ(QNCommon::getTimeMill(DateTime(2038, 1, 19, 3, 14, 8)), 2147483648000);
}

TEST(QNCommon, NowIsCurrentUtc) {
  // Readings taken before and after bracket the tested calls, so the checks hold however slowly
  // the test runs. Dividing by 1000 brings the bounds down to whole seconds.
  const int64_t before = QNCommon::getTimeMill(DateTime::UtcNow());
  const int64_t now_ms = QNCommon::getNowTimeMill();
  const int32_t now_s = QNCommon::getNowTimeSec();
  const int64_t after = QNCommon::getTimeMill(DateTime::UtcNow());
  EXPECT_LE(before, now_ms);
  EXPECT_LE(now_ms, after);
  EXPECT_GE(now_s, before / 1000);
  EXPECT_LE(now_s, after / 1000);
}

TEST(QNCommon, DateTimeByTimeTag) {
  EXPECT_EQ(QNCommon::getDateTimeByTimeTag(0), DateTime(1970, 1, 1));
  // The argument's type picks the unit, int32_t for seconds and int64_t for milliseconds, so the
  // explicit types here must stay.
  EXPECT_EQ(QNCommon::getDateTimeByTimeTag(int32_t{1715934601}), DateTime(2024, 5, 17, 8, 30, 1));
  EXPECT_EQ(QNCommon::getDateTimeByTimeTag(int64_t{1715934601999}), DateTime(2024, 5, 17, 8, 30, 1, 999));
  EXPECT_EQ(QNCommon::getDateTimeByTimeTag(int32_t{-86400}), DateTime(1969, 12, 31));
  EXPECT_THROW(QNCommon::getDateTimeByTimeTag(INT64_MAX), std::out_of_range);
}

TEST(QNCommon, NowTimeTagIsLocalTimeDigits) {
  const DateTime before = DateTime::Now();
  const int64_t tag = QNCommon::getNowTimeTagS();
  const DateTime after = DateTime::Now();
  // Each step makes room for two more digits: 2024-05-17 08:30:01 becomes 20240517083001. The LL
  // keeps the sum in 64 bits, which 14 digits need, and comparing such numbers compares the times.
  auto digits = [](const DateTime& t) {
    return ((((t.Year() * 100LL + t.Month()) * 100 + t.Day()) * 100 + t.Hour()) * 100 + t.Minute()) * 100 + t.Second();
  };
  EXPECT_GE(tag, digits(before));
  EXPECT_LE(tag, digits(after));
  // A tag that lost a field would have fewer than 14 digits and fail here.
  EXPECT_GE(tag, 20000101000000);
}

TEST(QNCommon, DayTagStartsTheDayAtTheSplitHour) {
  struct Case {
    const char* name;
    DateTime at;
    int hour;
    int32_t tag;
  };
  // Each expected tag is the date left after taking the split hours off the time: 03:00 on 10
  // March less 5 hours is 22:00 on 9 March, while less 3 hours it is midnight on the 10th.
  const Case cases[] = {
      {"before the split hour: the day before", DateTime(2024, 3, 10, 3, 0), 5, 20240309},
      {"at the split hour: the day itself", DateTime(2024, 3, 10, 3, 0), 3, 20240310},
      {"first of January: the year before", DateTime(2024, 1, 1, 4, 59), 5, 20231231},
      {"first of March in a leap year", DateTime(2024, 3, 1, 0, 0), 1, 20240229},
      {"split at midnight", DateTime(2024, 3, 10, 0, 0), 0, 20240310},
  };
  for (const auto& c : cases) EXPECT_EQ(QNCommon::getDayTagByHourSplit(c.at, c.hour), c.tag) << c.name;
}

TEST(QNCommon, ByteTags) {
  struct Case {
    uint8_t src;
    int pos;
    bool value;
    uint8_t result;
  };
  // Positions 8...31 leave the byte as it is; positions are taken modulo 32.
  const Case cases[] = {
      {0, 3, true, 8},       {255, 0, false, 254}, {0, 7, true, 128}, {0, 8, true, 0},
      {255, 31, false, 255}, {0, 35, true, 8},     {8, 3, true, 8},   {0, 3, false, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QNCommon::setByteTag(c.src, c.pos, c.value), c.result) << int(c.src) << " bit " << c.pos;
  }
  EXPECT_TRUE(QNCommon::getByteTag(8, 3));
  EXPECT_FALSE(QNCommon::getByteTag(8, 2));
  // 35 modulo 32 is 3, the bit worth 8. Position 8 in the next check lies above the byte, so it
  // reads as unset even in 255.
  EXPECT_TRUE(QNCommon::getByteTag(8, 35));
  EXPECT_FALSE(QNCommon::getByteTag(255, 8));
  // The byte counts as unsigned; read with a sign, 0xFF would be -1.
  EXPECT_EQ(QNCommon::byte2int(0xFF), 255);
}

// The first argument fills the upper 32 bits and the second the lower ones. The last check tells a
// bitwise merge from a sum: adding -1 to 5 shifted up by 32 would give 21474836479, not -1.
TEST(QNCommon, MergeInt) {
  EXPECT_EQ(QNCommon::mergeInt(1, 2), (int64_t{1} << 32) + 2);
  EXPECT_EQ(QNCommon::mergeInt(-1, 0), static_cast<int64_t>(0xFFFFFFFF00000000ull));
  EXPECT_EQ(QNCommon::mergeInt(0, INT32_MAX), INT32_MAX);
  // A negative low half is widened with its sign and covers the high half.
  EXPECT_EQ(QNCommon::mergeInt(5, -1), -1);
}

TEST(QNCommon, HexTextRoundTrips) {
  const std::vector<uint8_t> bytes{0x00, 0xAB, 0xFF};
  const auto text = QNCommon::getHexString(bytes);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "00abff");
  EXPECT_EQ(QNCommon::getHexBytes(*text), bytes);
  // Empty and missing input stay distinct in both directions: empty gives empty, and nullopt gives
  // nullopt.
  EXPECT_EQ(QNCommon::getHexString(std::vector<uint8_t>{}), "");
  EXPECT_EQ(QNCommon::getHexBytes(""), std::vector<uint8_t>{});
  EXPECT_FALSE(QNCommon::getHexString(std::nullopt));
  EXPECT_FALSE(QNCommon::getHexBytes(std::nullopt));
}

TEST(QNCommon, HexBytesRejectsOddLengthAndForeignCharacters) {
  // "00AB" fails although its length is even, because only the lowercase digits that getHexString
  // writes are accepted. "0x" gets no treatment as a prefix: its x is simply a foreign character.
  const char* bad[] = {"abc", "0", "00AB", "0g", "zz", "0x", " 0"};
  for (const char* text : bad) EXPECT_THROW(QNCommon::getHexBytes(text), std::invalid_argument) << text;
  try {
    QNCommon::getHexBytes("00aG");
    // Without this line the test would pass when nothing is thrown.
    ADD_FAILURE() << "no error";
  } catch (const std::invalid_argument& e) {
    // Positions count from zero, so the G in "00aG" is character 3.
    EXPECT_NE(std::string(e.what()).find("character 3"), std::string::npos) << e.what();
  }
}

TEST(QNCommon, RandomHexHasTheLengthAndAlphabet) {
  EXPECT_EQ(QNCommon::getRndHexBytes(0).size(), 0u);
  EXPECT_EQ(QNCommon::getRndHexBytes(16).size(), 16u);
  const std::string text = QNCommon::getRndDexStr(1600);
  ASSERT_EQ(text.size(), 1600u);
  // The set keeps its characters sorted and unique, so joined together they can be compared with
  // the whole alphabet in order.
  const std::set<char> seen(text.begin(), text.end());
  // All 16 digits show up in 1600 uniform draws (a miss has odds below 1e-40), and only they.
  EXPECT_EQ(std::string(seen.begin(), seen.end()), "0123456789abcdef");
  const auto bytes = QNCommon::getRndHexBytes(4096);
  const std::set<uint8_t> distinct(bytes.begin(), bytes.end());
  // In 4096 uniform draws a given byte value is missed with odds of about 1 in 10 million, so
  // nearly all 256 should appear and 240 leaves ample slack.
  EXPECT_GT(distinct.size(), 240u);
  EXPECT_THROW(QNCommon::getRndDexStr(-1), std::invalid_argument);
  EXPECT_THROW(QNCommon::getRndHexBytes(-1), std::invalid_argument);
}

TEST(QNCommon, EnumParseIgnoresCaseAndGivesZeroForBadValues) {
  struct Case {
    std::optional<std::string_view> value;
    bool ignore_case;
    int64_t parsed;
    bool logged;
  };
  // Case is ignored whatever the flag says; a number names a value even when it is not declared.
  const Case cases[] = {
      {"Green", true, 1, false}, {"blue", false, 4, false},       {" BLUE ", true, 4, false},     {"4", true, 4, false},
      {"7", true, 7, false},     {"Green, Blue", true, 5, false}, {std::nullopt, true, 0, false}, {"", true, 0, false},
      {"Purple", true, 0, true}, {"Green,", true, 0, true},
  };
  for (const auto& c : cases) {
    // A new capture for each case keeps an earlier case's error out of this count.
    engine::LogCapture capture;
    const int64_t got = QNCommon::EnumParse(kel::util::enum_info<E_Color>(), c.value, c.ignore_case);
    EXPECT_EQ(got, c.parsed) << c.value.value_or("<null>");
    const std::string line = "Enum [E_Color] Parse err value: " + std::string(c.value.value_or(""));
    EXPECT_EQ(capture.count(line, static_cast<int>(engine::LogLevel::Error)), c.logged ? 1 : 0)
        << c.value.value_or("<null>");
  }
  EXPECT_EQ(QNCommon::EnumParse<E_Color>("green"), E_Color::Green);
  // The count is of declared names, so it is 3 although the highest value is 4.
  EXPECT_EQ(QNCommon::getEnumCount<E_Color>(), 3);
  EXPECT_EQ(kel::util::EnumName(E_Color::Blue), "Blue");
  // Unlike EnumParse, EnumFromName respects case unless told otherwise, and reports an unknown
  // name as nullopt, not zero.
  EXPECT_EQ(kel::util::EnumFromName<E_Color>("blue"), std::nullopt);
  EXPECT_EQ(kel::util::EnumFromName<E_Color>("blue", true), E_Color::Blue);
}

TEST(QNCommon, SiblingOrder) {
  engine::ManualClock clock;
  engine::Runtime rt(clock);
  engine::GameObject& parent = rt.CreateGameObject("p");
  for (const char* name : {"a", "b", "c", "d"}) rt.CreateGameObject(name, &parent.transform());
  auto order = [&] {
    std::string out;
    for (int i = 0; i < parent.transform().childCount(); ++i)
      out += parent.transform().GetChild(i)->gameObject().name();
    return out;
  };
  // All three moves carry the same child, c, because each index refers to the order the previous
  // move left: c sits at 2, then 0, then 3.
  QNCommon::moveTransformToFirst(parent.transform().GetChild(2));
  EXPECT_EQ(order(), "cabd");
  QNCommon::moveTransformToLast(parent.transform().GetChild(0));
  EXPECT_EQ(order(), "abdc");
  QNCommon::moveTransformToIndex(parent.transform().GetChild(3), 1);
  EXPECT_EQ(order(), "acbd");
  // A null transform is accepted and does nothing, as the unchanged order at the end confirms.
  QNCommon::moveTransformToFirst(nullptr);
  QNCommon::moveTransformToLast(nullptr);
  QNCommon::moveTransformToIndex(nullptr, 2);
  EXPECT_EQ(order(), "acbd");
}

}  // namespace
