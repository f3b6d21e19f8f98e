// The wire forms of the codec, byte for byte: numbers, strings, byte blocks, the zip forms with
// their asymmetric ranges, short reads and refused writes, round trips.
#include "net/qn_protocol_buf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "net/protocol_error.h"

namespace {

using kel::net::ProtocolError;
using QNBasicProtocolPack::QNBytes;
using QNBasicProtocolPack::QNProtocolBuf;
using QNBasicProtocolPack::QNProtocolCommon;

std::string hex(std::span<const std::uint8_t> bytes) {
  std::string out;
  char b[4];
  for (std::uint8_t v : bytes) {
    std::snprintf(b, sizeof b, out.empty() ? "%02X" : " %02X", v);
    out += b;
  }
  return out;
}

// Runs `write` on a buffer of exactly `size` bytes and gives what it wrote.
std::string written(std::size_t size, const std::function<void(QNProtocolBuf&)>& write) {
  QNProtocolBuf buf(QNBytes(size, 0xEE));
  write(buf);
  EXPECT_EQ(buf.getCurPos(), static_cast<std::int32_t>(size)) << "a writer filled less than its size";
  return hex(buf.bytes());
}

QNProtocolBuf from_hex(const std::string& text) {
  QNBytes bytes;
  for (std::size_t i = 0; i + 1 < text.size(); i += 3) bytes.push_back(std::stoi(text.substr(i, 2), nullptr, 16));
  return QNProtocolBuf(std::move(bytes));
}

struct ZipCase {
  std::int64_t value;
  std::string bytes;
};

// Tags 1, 2 and 4; 0 and 255 take the short form, 32767 and -32768 the int form.
const ZipCase kZipInts[] = {
    {5, "01 05"},
    {1, "01 01"},
    {254, "01 FE"},
    {0, "02 00 00"},
    {255, "02 00 FF"},
    {300, "02 01 2C"},
    {-1, "02 FF FF"},
    {32766, "02 7F FE"},
    {-32767, "02 80 01"},
    {32767, "04 00 00 7F FF"},
    {-32768, "04 FF FF 80 00"},
    {2147483647, "04 7F FF FF FF"},
    {-2147483647 - 1, "04 80 00 00 00"},
};

// As zip ints, with tag 4 only for -2147483647..2147483646 and tag 8 beyond.
const ZipCase kZipLongs[] = {
    {5, "01 05"},
    {0, "02 00 00"},
    {255, "02 00 FF"},
    {-32768, "04 FF FF 80 00"},
    {2147483646, "04 7F FF FF FE"},
    {-2147483647, "04 80 00 00 01"},
    {2147483647, "08 00 00 00 00 7F FF FF FF"},
    {-2147483648LL, "08 FF FF FF FF 80 00 00 00"},
    {std::numeric_limits<std::int64_t>::max(), "08 7F FF FF FF FF FF FF FF"},
    {std::numeric_limits<std::int64_t>::min(), "08 80 00 00 00 00 00 00 00"},
};

TEST(ZipInt, WritesTheFormTheRangesGiveAndReadsItBack) {
  for (const auto& c : kZipInts) {
    const auto v = static_cast<std::int32_t>(c.value);
    const int size = QNProtocolCommon::GetIntZipSize(v);
    EXPECT_EQ(written(size, [&](QNProtocolBuf& b) { QNProtocolCommon::ZipPutIntIntoBuf(b, v); }), c.bytes) << c.value;
    QNProtocolBuf back = from_hex(c.bytes);
    EXPECT_EQ(QNProtocolCommon::ZipGetIntFromBuf(back), v);
    EXPECT_EQ(back.getCurPos(), size);
  }
}

TEST(ZipLong, WritesTheFormTheRangesGiveAndReadsItBack) {
  for (const auto& c : kZipLongs) {
    const int size = QNProtocolCommon::GetLongZipSize(c.value);
    EXPECT_EQ(written(size, [&](QNProtocolBuf& b) { QNProtocolCommon::ZipPutLongIntoBuf(b, c.value); }), c.bytes)
        << c.value;
    QNProtocolBuf back = from_hex(c.bytes);
    EXPECT_EQ(QNProtocolCommon::ZipGetLongFromBuf(back), c.value);
    EXPECT_EQ(back.getCurPos(), size);
  }
}

TEST(ZipInt, ReadsATagWithoutAFormOfItsOwnAsTheNextInt) {
  QNProtocolBuf buf = from_hex("07 00 00 00 2A");
  EXPECT_EQ(QNProtocolCommon::ZipGetIntFromBuf(buf), 42);
  EXPECT_EQ(buf.getCurPos(), 5);
  // A zip long's tag 8 read as a zip int takes an int as well; a zip long reads other tags as a long.
  QNProtocolBuf eight = from_hex("08 00 00 00 07 FF");
  EXPECT_EQ(QNProtocolCommon::ZipGetIntFromBuf(eight), 7);
  QNProtocolBuf three = from_hex("03 00 00 00 00 00 00 01 00");
  EXPECT_EQ(QNProtocolCommon::ZipGetLongFromBuf(three), 256);
  // Tag 1 reads its byte as 0..255.
  QNProtocolBuf one = from_hex("01 FF");
  EXPECT_EQ(QNProtocolCommon::ZipGetIntFromBuf(one), 255);
}

struct WireCase {
  const char* what;
  std::size_t size;
  std::function<void(QNProtocolBuf&)> write;
  std::string bytes;
};

const std::string kLongestString(32767, 'x');

const WireCase kWire[] = {
    {"byte 200", 1, [](QNProtocolBuf& b) { b.put(200); }, "C8"},
    {"byte takes the low 8 bits", 1, [](QNProtocolBuf& b) { b.put(0x1FF); }, "FF"},
    {"short 0x1234", 2, [](QNProtocolBuf& b) { b.putShort(0x1234); }, "12 34"},
    {"short -2", 2, [](QNProtocolBuf& b) { b.putShort(-2); }, "FF FE"},
    {"short takes the low 16 bits", 2, [](QNProtocolBuf& b) { b.putShort(0x12345); }, "23 45"},
    {"int 0x01020304", 4, [](QNProtocolBuf& b) { b.putInt(0x01020304); }, "01 02 03 04"},
    {"int -1", 4, [](QNProtocolBuf& b) { b.putInt(-1); }, "FF FF FF FF"},
    {"long", 8, [](QNProtocolBuf& b) { b.putLong(0x0102030405060708LL); }, "01 02 03 04 05 06 07 08"},
    {"long -2", 8, [](QNProtocolBuf& b) { b.putLong(-2); }, "FF FF FF FF FF FF FF FE"},
    {"float 1.5", 4, [](QNProtocolBuf& b) { b.putFloat(1.5f); }, "3F C0 00 00"},
    {"float -0", 4, [](QNProtocolBuf& b) { b.putFloat(-0.0f); }, "80 00 00 00"},
    {"double 1.5", 8, [](QNProtocolBuf& b) { b.putDouble(1.5); }, "3F F8 00 00 00 00 00 00"},
    {"double -2", 8, [](QNProtocolBuf& b) { b.putDouble(-2.0); }, "C0 00 00 00 00 00 00 00"},
    {"string abc", 5, [](QNProtocolBuf& b) { b.putString("abc"); }, "00 03 61 62 63"},
    {"string e-acute", 4, [](QNProtocolBuf& b) { b.putString("\xC3\xA9"); }, "00 02 C3 A9"},
    {"empty string", 2, [](QNProtocolBuf& b) { b.putString(""); }, "00 00"},
    {"null string", 2, [](QNProtocolBuf& b) { b.putString(std::string_view()); }, "00 00"},
    {"stray byte replaced", 5, [](QNProtocolBuf& b) { b.putString("\xFF"); }, "00 03 EF BF BD"},
    {"truncated sequence replaced", 6, [](QNProtocolBuf& b) { b.putString("a\xC3"); }, "00 04 61 EF BF BD"},
    {"encoded surrogate replaced per byte", 11, [](QNProtocolBuf& b) { b.putString("\xED\xA0\x80"); },
     "00 09 EF BF BD EF BF BD EF BF BD"},
    {"overlong form replaced per byte", 8, [](QNProtocolBuf& b) { b.putString("\xC0\xAF"); },
     "00 06 EF BF BD EF BF BD"},
    {"four-byte letter kept", 6, [](QNProtocolBuf& b) { b.putString("\xF0\x9F\x98\x80"); }, "00 04 F0 9F 98 80"},
    {"empty byte block", 4, [](QNProtocolBuf& b) { b.putByteBuffer({}); }, "00 00 00 00"},
    {"byte block", 7,
     [](QNProtocolBuf& b) {
       const std::uint8_t bytes[] = {1, 2, 3};
       b.putByteBuffer(bytes);
     },
     "00 00 00 03 01 02 03"},
    {"bytes without count", 3,
     [](QNProtocolBuf& b) {
       const std::uint8_t bytes[] = {9, 8, 7};
       b.cpyByteBuffer(bytes);
     },
     "09 08 07"},
};

TEST(WireForms, AreBigEndianAndExactToTheByte) {
  for (const auto& c : kWire) EXPECT_EQ(written(c.size, c.write), c.bytes) << c.what;
}

TEST(WireForms, StringSizesMatchWhatIsWritten) {
  EXPECT_EQ(QNProtocolCommon::GetStringBufSize(""), 2);
  EXPECT_EQ(QNProtocolCommon::GetStringBufSize("abc"), 5);
  EXPECT_EQ(QNProtocolCommon::GetStringBufSize("\xC3\xA9"), 4);
  EXPECT_EQ(QNProtocolCommon::GetStringBufSize("\xED\xA0\x80"), 11);
  EXPECT_EQ(QNProtocolCommon::GetStringBufSize(kLongestString), 32769);
}

TEST(Reads, EmptyAndNullStringsReadBackAsNone) {
  QNProtocolBuf buf = from_hex("00 00 FF FF 00 01 41");
  EXPECT_EQ(buf.getString(), std::nullopt);
  EXPECT_EQ(buf.getCurPos(), 2);
  EXPECT_EQ(buf.getString(), std::nullopt) << "a negative count reads as none";
  EXPECT_EQ(buf.getCurPos(), 4);
  EXPECT_EQ(buf.getString(), std::optional<std::string>("A"));
  // Malformed bytes from a peer decode with replacements.
  QNProtocolBuf bad = from_hex("00 02 C3 28");
  EXPECT_EQ(bad.getString(), std::optional<std::string>("\xEF\xBF\xBD("));
}

// The read into a string of the caller's: the same text as getString, storage reused, empty for
// none, and a count past the end fails leaving both the position and the string.
TEST(Reads, AStringReadIntoAStringMatchesGetString) {
  struct Case {
    const char* what;
    const char* bytes;
    bool present;
    std::string text;
    std::int32_t after;
  };
  const Case kCases[] = {
      {"ASCII", "00 03 61 62 63", true, "abc", 5},
      {"two-byte form", "00 02 C3 A9", true, "\xC3\xA9", 4},
      {"ill-formed, replaced", "00 02 C3 28", true, "\xEF\xBF\xBD(", 4},
      {"empty", "00 00", false, "", 2},
      {"negative count", "FF FF", false, "", 2},
      {"no count", "00", false, "", 0},
  };
  for (const auto& c : kCases) {
    std::string out = "previous text, long enough to have left the small-string buffer";
    QNProtocolBuf buf = from_hex(c.bytes);
    EXPECT_EQ(buf.getString(out), c.present) << c.what;
    EXPECT_EQ(out, c.text) << c.what;
    EXPECT_EQ(buf.getCurPos(), c.after) << c.what;
    QNProtocolBuf again = from_hex(c.bytes);
    EXPECT_EQ(again.getString().value_or(""), c.text) << c.what;
  }
  QNProtocolBuf past = from_hex("00 05 61 62");
  std::string kept = "kept";
  EXPECT_THROW(past.getString(kept), ProtocolError);
  EXPECT_EQ(past.getCurPos(), 0);
  EXPECT_EQ(kept, "kept");
}

struct ShortRead {
  const char* what;
  std::string bytes;
  std::int32_t position;
  std::function<std::int64_t(QNProtocolBuf&)> read;
};

const ShortRead kShortReads[] = {
    {"get at the end", "01", 1, [](QNProtocolBuf& b) { return b.get(); }},
    {"get far past the end", "01", 9, [](QNProtocolBuf& b) { return b.get(); }},
    {"getShort with 1 left", "01 02", 1, [](QNProtocolBuf& b) { return b.getShort(); }},
    {"getInt with 3 left", "01 02 03", 0, [](QNProtocolBuf& b) { return b.getInt(); }},
    {"getFloat with 3 left", "3F C0 00", 0, [](QNProtocolBuf& b) { return static_cast<std::int64_t>(b.getFloat()); }},
    {"getLong with 7 left", "01 02 03 04 05 06 07", 0, [](QNProtocolBuf& b) { return b.getLong(); }},
    {"getDouble with 7 left", "3F F8 00 00 00 00 00", 0,
     [](QNProtocolBuf& b) { return static_cast<std::int64_t>(b.getDouble()); }},
    {"zip int with no value", "02 01", 0, [](QNProtocolBuf& b) { return QNProtocolCommon::ZipGetIntFromBuf(b); }},
};

TEST(Reads, NumbersPastTheEndReadZeroAndDoNotMove) {
  for (const auto& c : kShortReads) {
    QNProtocolBuf buf = from_hex(c.bytes);
    buf.setPosition(c.position);
    EXPECT_EQ(c.read(buf), 0) << c.what;
    // A zip read takes its tag, then its short value reads as 0.
    const std::int32_t moved = std::string(c.what).starts_with("zip") ? 1 : 0;
    EXPECT_EQ(buf.getCurPos(), c.position + moved) << c.what;
  }
}

TEST(Reads, CountsPastTheEndFailAndLeaveThePosition) {
  QNProtocolBuf str = from_hex("00 05 61 62");
  EXPECT_THROW(str.getString(), ProtocolError);
  EXPECT_EQ(str.getCurPos(), 0);
  QNProtocolBuf block = from_hex("00 00 00 04 01 02 03");
  try {
    block.getByteBuffer();
    ADD_FAILURE() << "a block past the end read";
  } catch (const ProtocolError& e) {
    EXPECT_NE(std::string(e.what()).find("count 4 runs past the end (3 bytes left"), std::string::npos) << e.what();
  }
  EXPECT_EQ(block.getCurPos(), 0);
  QNProtocolBuf none = from_hex("FF FF FF FF 00 00 00 00");
  EXPECT_EQ(none.getByteBuffer(), std::nullopt);
  EXPECT_EQ(none.getByteBuffer(), std::nullopt);
  EXPECT_EQ(none.getCurPos(), 8);
}

TEST(Reads, ANegativePositionIsAnErrorNotAStrayRead) {
  QNProtocolBuf buf = from_hex("01 02 03 04");
  buf.setPosition(-1);
  EXPECT_THROW(buf.get(), ProtocolError);
  EXPECT_THROW(buf.getInt(), ProtocolError);
  EXPECT_THROW(buf.putInt(1), ProtocolError);
}

TEST(Writes, ThatDoNotFitChangeNeitherBytesNorPosition) {
  const std::vector<std::pair<const char*, std::function<void(QNProtocolBuf&)>>> writes = {
      {"putInt", [](QNProtocolBuf& b) { b.putInt(7); }},
      {"putLong", [](QNProtocolBuf& b) { b.putLong(7); }},
      {"putDouble", [](QNProtocolBuf& b) { b.putDouble(7); }},
      {"putString", [](QNProtocolBuf& b) { b.putString("abcd"); }},
      {"putByteBuffer", [](QNProtocolBuf& b) { b.putByteBuffer(std::vector<std::uint8_t>{1}); }},
      {"cpyByteBuffer",
       [](QNProtocolBuf& b) {
         b.cpyByteBuffer(std::vector<std::uint8_t>{1, 2, 3, 4});
       }},
      {"zip int", [](QNProtocolBuf& b) { QNProtocolCommon::ZipPutIntIntoBuf(b, 70000); }},
      {"zip long", [](QNProtocolBuf& b) { QNProtocolCommon::ZipPutLongIntoBuf(b, 1LL << 40); }},
  };
  for (const auto& [what, write] : writes) {
    QNProtocolBuf buf(QNBytes{0xA1, 0xA2, 0xA3, 0xA4, 0xA5});
    buf.setPosition(2);  // three bytes left
    EXPECT_THROW(write(buf), ProtocolError) << what;
    EXPECT_EQ(buf.getCurPos(), 2) << what;
    EXPECT_EQ(hex(buf.bytes()), "A1 A2 A3 A4 A5") << what;
  }
}

TEST(Writes, StringsLongerThanTheCountCarriesAreRefused) {
  QNProtocolBuf fits(QNBytes(32769));
  fits.putString(kLongestString);
  fits.resetPosition();
  EXPECT_EQ(fits.getString(), kLongestString);

  const std::string tooLong(32768, 'y');
  const std::string twoByteChars = [] {
    std::string s;
    for (int i = 0; i < 16384; ++i) s += "\xC3\xA9";  // 16384 letters, 32768 bytes
    return s;
  }();
  for (const std::string* s : {&tooLong, &twoByteChars}) {
    QNProtocolBuf buf(QNBytes(40000, 0));
    try {
      buf.putString(*s);
      ADD_FAILURE() << "a string of 32768 bytes was written";
    } catch (const ProtocolError& e) {
      EXPECT_NE(std::string(e.what()).find("32768 bytes; the string form carries at most 32767"), std::string::npos)
          << e.what();
    }
    EXPECT_EQ(buf.getCurPos(), 0);
    EXPECT_EQ(buf.bytes()[0], 0);
    EXPECT_EQ(buf.bytes()[1], 0);
  }
}

TEST(Buffers, AllocateGivesZeroesOrNone) {
  EXPECT_EQ(QNProtocolBuf::allocate(0), nullptr);
  EXPECT_EQ(QNProtocolBuf::allocate(-5), nullptr);
  auto buf = QNProtocolBuf::allocate(3);
  ASSERT_NE(buf, nullptr);
  EXPECT_EQ(hex(buf->bytes()), "00 00 00");
  EXPECT_EQ(buf->getCurPos(), 0);
}

TEST(Buffers, DiscardDropsTheArrayAndWritesThenFail) {
  QNProtocolBuf buf(QNBytes{1, 2, 3, 4});
  buf.setPosition(2);
  buf.discard();
  EXPECT_EQ(buf.getBuf(), nullptr);
  EXPECT_EQ(buf.getCurPos(), 0);
  EXPECT_EQ(buf.getInt(), 0);
  EXPECT_THROW(buf.put(1), ProtocolError);

  QNProtocolBuf taken(QNBytes{5, 6});
  EXPECT_EQ(taken.takeBuf(), (QNBytes{5, 6}));
  EXPECT_EQ(taken.getBuf(), nullptr);
}

// A long mixed sequence of random values of every kind, written then read back in order.
TEST(RoundTrip, EveryKindReadsBackWhatWasWritten) {
  std::mt19937_64 rng(12345);
  enum Kind { Byte, Short, Int, Long, Float, Double, Str, Block, ZipI, ZipL, kKinds };
  struct Item {
    Kind kind;
    std::int64_t n = 0;
    double d = 0;
    std::string s;
  };
  std::vector<Item> items;
  std::int64_t size = 0;
  for (int i = 0; i < 5000; ++i) {
    Item it{static_cast<Kind>(rng() % kKinds), 0, 0, {}};
    // Values spread over the interesting ranges: small, around the zip boundaries, anywhere.
    const int shift = static_cast<int>(rng() % 64);
    it.n = static_cast<std::int64_t>(rng()) >> shift;
    it.d = std::ldexp(static_cast<double>(static_cast<std::int64_t>(rng())), -static_cast<int>(rng() % 80));
    if (it.kind == Str || it.kind == Block) {
      const std::size_t len = rng() % 40;
      for (std::size_t k = 0; k < len; ++k) it.s += static_cast<char>('a' + rng() % 26);
      if (it.kind == Str && rng() % 3 == 0) it.s += "\xE4\xBD\xA0\xE5\xA5\xBD";
    }
    switch (it.kind) {
      case Byte: size += 1; break;
      case Short: size += 2; break;
      case Int: size += 4; break;
      case Long: size += 8; break;
      case Float: size += 4; break;
      case Double: size += 8; break;
      case Str: size += QNProtocolCommon::GetStringBufSize(it.s); break;
      case Block: size += 4 + static_cast<std::int64_t>(it.s.size()); break;
      case ZipI: size += QNProtocolCommon::GetIntZipSize(static_cast<std::int32_t>(it.n)); break;
      case ZipL: size += QNProtocolCommon::GetLongZipSize(it.n); break;
      default: break;
    }
    items.push_back(std::move(it));
  }
  auto buf = QNProtocolBuf::allocate(static_cast<std::int32_t>(size));
  for (const auto& it : items) {
    const auto* raw = reinterpret_cast<const std::uint8_t*>(it.s.data());
    switch (it.kind) {
      case Byte: buf->put(static_cast<std::int32_t>(it.n)); break;
      case Short: buf->putShort(static_cast<std::int32_t>(it.n)); break;
      case Int: buf->putInt(static_cast<std::int32_t>(it.n)); break;
      case Long: buf->putLong(it.n); break;
      case Float: buf->putFloat(static_cast<float>(it.d)); break;
      case Double: buf->putDouble(it.d); break;
      case Str: buf->putString(it.s); break;
      case Block: buf->putByteBuffer({raw, it.s.size()}); break;
      case ZipI: QNProtocolCommon::ZipPutIntIntoBuf(*buf, static_cast<std::int32_t>(it.n)); break;
      case ZipL: QNProtocolCommon::ZipPutLongIntoBuf(*buf, it.n); break;
      default: break;
    }
  }
  ASSERT_EQ(buf->getCurPos(), size) << "the sizes add up to what was written";
  buf->resetPosition();
  int i = 0;
  for (const auto& it : items) {
    switch (it.kind) {
      case Byte: ASSERT_EQ(buf->get(), static_cast<std::uint8_t>(it.n)) << i; break;
      case Short: ASSERT_EQ(buf->getShort(), static_cast<std::int16_t>(it.n)) << i; break;
      case Int: ASSERT_EQ(buf->getInt(), static_cast<std::int32_t>(it.n)) << i; break;
      case Long: ASSERT_EQ(buf->getLong(), it.n) << i; break;
      case Float: ASSERT_EQ(buf->getFloat(), static_cast<float>(it.d)) << i; break;
      case Double: ASSERT_EQ(buf->getDouble(), it.d) << i; break;
      case Str: ASSERT_EQ(buf->getString(), it.s.empty() ? std::nullopt : std::optional<std::string>(it.s)) << i; break;
      case Block: {
        auto block = buf->getByteBuffer();
        if (it.s.empty())
          ASSERT_EQ(block, std::nullopt) << i;
        else
          ASSERT_EQ(std::string(block->begin(), block->end()), it.s) << i;
        break;
      }
      case ZipI: ASSERT_EQ(QNProtocolCommon::ZipGetIntFromBuf(*buf), static_cast<std::int32_t>(it.n)) << i; break;
      case ZipL: ASSERT_EQ(QNProtocolCommon::ZipGetLongFromBuf(*buf), it.n) << i; break;
      default: break;
    }
    ++i;
  }
  EXPECT_EQ(buf->getCurPos(), size);
}

TEST(RoundTrip, FloatSpecialValuesKeepTheirBits) {
  const double values[] = {0.0,
                           -0.0,
                           std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::quiet_NaN()};
  for (double v : values) {
    QNProtocolBuf buf(QNBytes(12));
    buf.putDouble(v);
    buf.putFloat(static_cast<float>(v));
    buf.resetPosition();
    const double d = buf.getDouble();
    const float f = buf.getFloat();
    EXPECT_EQ(std::bit_cast<std::uint64_t>(d), std::bit_cast<std::uint64_t>(v));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(f), std::bit_cast<std::uint32_t>(static_cast<float>(v)));
  }
}

TEST(BareArrays, ReadLikeTheBufferWithThePositionByReference) {
  const QNBytes bytes = {0x12, 0x34, 0x00, 0x00, 0x01, 0x00, 0x00, 0x02, 0x68, 0x69};
  std::int32_t idx = 0;
  EXPECT_EQ(QNProtocolCommon::getShort(bytes, idx), 0x1234);
  EXPECT_EQ(QNProtocolCommon::getInt(bytes, idx), 256);
  EXPECT_EQ(QNProtocolCommon::getString(bytes, idx), std::optional<std::string>("hi"));
  EXPECT_EQ(idx, 10);
  EXPECT_EQ(QNProtocolCommon::get(bytes, idx), 0);
  EXPECT_EQ(idx, 10);
  EXPECT_EQ(QNProtocolCommon::byte2int(0xFF), 255);
}

}  // namespace
