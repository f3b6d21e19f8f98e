// The frame splitter alone: frames across any chunking, the length bounds, the buffer's growth.
#include "net/frame_splitter.h"

#include <gtest/gtest.h>

#include <random>

#include "alloc_probe.h"
#include "support/tcp_test_server.h"

namespace {

using kel::net::FrameError;
using kel::net::FrameSplitter;
using kel::test::Bytes;
using kel::test::framed;

// Splits after each piece, as a reader would after each read. The pieces must not add up to more
// than the stream, since subspan needs at + n to stay within it.
std::vector<Bytes> feed(FrameSplitter& s, const Bytes& stream, const std::vector<std::size_t>& pieces) {
  std::vector<Bytes> out;
  std::size_t at = 0;
  for (std::size_t n : pieces) {
    s.append(std::span(stream).subspan(at, n));
    at += n;
    s.split([&](Bytes&& b) { out.push_back(std::move(b)); });
  }
  return out;
}

TEST(FrameSplitter, GivesTheSameFramesHoweverTheStreamIsCut) {
  std::mt19937 rng(99);
  std::vector<Bytes> bodies;
  Bytes stream;
  for (int i = 0; i < 200; ++i) {
    // Lengths run from 0 to 2999, so empty bodies can occur as well.
    Bytes b(rng() % 3000);
    for (auto& v : b) v = static_cast<std::uint8_t>(rng());
    const Bytes f = framed(b);
    stream.insert(stream.end(), f.begin(), f.end());
    bodies.push_back(std::move(b));
  }
  std::vector<std::size_t> whole{stream.size()};
  std::vector<std::size_t> ones(stream.size(), 1);
  std::vector<std::size_t> random;
  for (std::size_t left = stream.size(); left > 0;) {
    // Pieces of 1 to 5000 bytes, the last cut to what is left, so they add up to exactly the
    // stream; a piece may end inside a length or hold several frames.
    const std::size_t n = std::min<std::size_t>(left, 1 + rng() % 5000);
    random.push_back(n);
    left -= n;
  }
  for (const std::vector<std::size_t>* pieces : {&whole, &ones, &random}) {
    FrameSplitter s(64, FrameSplitter::kDefaultMaxFrameSize, 8192);
    EXPECT_EQ(feed(s, stream, *pieces), bodies) << pieces->size() << " pieces";
    EXPECT_EQ(s.buffered(), 0u);
  }
}

TEST(FrameSplitter, AnEmptyFrameIsDeliveredAsSoonAsItsLengthIsIn) {
  FrameSplitter s(64, 100, 64);
  std::vector<Bytes> out;
  s.append(Bytes{0, 0, 0, 0});
  s.split([&](Bytes&& b) { out.push_back(std::move(b)); });
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(out[0].empty());
}

TEST(FrameSplitter, KeepsAnIncompleteFrameAtTheFront) {
  FrameSplitter s(64, 100, 64);
  std::vector<Bytes> out;
  s.append(kel::test::cat({framed(Bytes{1, 2}), Bytes{0, 0, 0, 3, 9}}));
  s.split([&](Bytes&& b) { out.push_back(std::move(b)); });
  EXPECT_EQ(out, (std::vector<Bytes>{{1, 2}}));
  // Five bytes wait: the four of the length 3 and the one body byte 9. Adding 8 and 7 completes
  // the body {9, 8, 7}.
  EXPECT_EQ(s.buffered(), 5u);
  s.append(Bytes{8, 7});
  s.split([&](Bytes&& b) { out.push_back(std::move(b)); });
  EXPECT_EQ(out.back(), (Bytes{9, 8, 7}));
}

struct LengthCase {
  std::uint32_t announced;
  bool accepted;
};

// The cap is 1 MiB here; lengths are what the four bytes say, read as a signed int.
constexpr std::int32_t kCap = 1 << 20;
// Read as signed, 0x80000000 and 0xFFFFFFFF are negative (the second is -1), and 0x7FFFFFFF is the
// largest positive value, so both ends of the range are covered.
const LengthCase kLengths[] = {
    {1, true},
    {kCap, true},
    {kCap + 1u, false},
    {0x7FFFFFFFu, false},
    {0x80000000u, false},
    {0xFFFFFFFFu, false},
    {0x48545450u, false},  // "HTTP"
};

TEST(FrameSplitter, RefusesLengthsOutsideTheCapBeforeAllocatingThem) {
  for (const auto& c : kLengths) {
    FrameSplitter s(4096, kCap, 4096);
    Bytes head = kel::test::be32(c.announced);
    head.resize(head.size() + 100, 0x55);  // some of the body follows at once
    alloc_probe::Scope probe;
    if (!c.accepted) {
      s.append(head);
      EXPECT_THROW(s.split([](Bytes&&) {}), FrameError) << c.announced;
      // Just 104 bytes were appended, so growth that followed the announced length instead of the
      // data would go past 8192 at once.
      EXPECT_LT(alloc_probe::largest(), 8192u) << "nothing of the announced size was allocated: " << c.announced;
      EXPECT_LE(s.capacity(), 8192u);
      continue;
    }
    Bytes body(c.announced, 0x55);
    Bytes f = framed(body);
    std::vector<Bytes> out;
    // A body at the cap makes 1048580 bytes with its length, fed as 256 full pieces and one of 4.
    for (std::size_t at = 0; at < f.size(); at += 4096) {
      s.append(std::span(f).subspan(at, std::min<std::size_t>(4096, f.size() - at)));
      s.split([&](Bytes&& b) { out.push_back(std::move(b)); });
    }
    ASSERT_EQ(out.size(), 1u) << c.announced;
    EXPECT_EQ(out[0].size(), c.announced);
    EXPECT_LE(s.capacity(), static_cast<std::size_t>(kCap) + 4 + 4096) << "growth stays within a frame and a read";
  }
}

TEST(FrameSplitter, ALengthWithFewerThanFourBytesWaits) {
  FrameSplitter s(64, 10, 64);
  // Three bytes cannot be judged yet, even when they are 0xFF; the fourth makes the length -1,
  // which is refused.
  s.append(Bytes{0xFF, 0xFF, 0xFF});
  EXPECT_NO_THROW(s.split([](Bytes&&) {}));
  s.append(Bytes{0xFF});
  EXPECT_THROW(s.split([](Bytes&&) {}), FrameError);
}

}  // namespace
