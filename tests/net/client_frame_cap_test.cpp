// A logged-in client told of frames of every size around its frame-size cap: frames up to the
// cap arrive, anything else ends the connection with READING_ERROR, and nothing of a refused
// size is ever allocated.
#include <gtest/gtest.h>

#include "alloc_probe.h"
#include "client_fixture.h"

namespace {

using namespace kel::test;

constexpr std::int32_t kCap = 256 * 1024;
constexpr std::int32_t kReadSize = 16 * 1024;

struct Announced {
  const char* what;
  std::uint32_t length;
  bool accepted;
};

const Announced kAnnounced[] = {
    {"1", 1, true},
    {"the cap", kCap, true},
    {"the cap + 1", kCap + 1u, false},
    {"0x7FFFFFFF", 0x7FFFFFFFu, false},
    {"0x80000000", 0x80000000u, false},
    {"0xFFFFFFFF", 0xFFFFFFFFu, false},
    {"the bytes HTTP", 0x48545450u, false},
};

TEST_F(ClientTest, FramesAboveTheCapOrNegativeEndTheConnectionUnallocated) {
  EXPECT_EQ(RecordingClient(1).getMaxFrameSize(), 16 * 1024 * 1024) << "the default cap";
  for (const auto& c : kAnnounced) {
    TcpTestServer server([&](TcpPeer& p) {
      p.readFrame();
      p.send(framed(verify_result(1, "")));
      p.send(be32(c.length));
      // As much of a body as the announced length asks for, or a little for the refused ones.
      p.send(Bytes(c.accepted ? c.length : 1000, 0x5A));
      p.waitClosedByClient();
    });
    auto client = make(server.port());
    client->setMaxFrameSize(kCap);
    alloc_probe::Scope probe;
    client->login(kReadSize);
    if (c.accepted) {
      ASSERT_TRUE(pumpUntil([&] { return client->bodies.size() == 1; })) << c.what;
      EXPECT_EQ(client->bodies[0].size(), c.length) << c.what;
      client->logout();
    }
    settle(*client);
    alloc_probe::disarm();
    if (c.accepted) {
      EXPECT_EQ(client->outcomes(), (std::vector<std::string>{"LoginSuc(null)"})) << c.what;
      EXPECT_LE(alloc_probe::largest(), static_cast<std::size_t>(kCap) + 4 + kReadSize) << c.what;
    } else {
      EXPECT_EQ(client->outcomes(), (std::vector<std::string>{"LoginSuc(null)", "Disconnect(2)"})) << c.what;
      EXPECT_TRUE(client->bodies.empty()) << c.what;
      EXPECT_LT(alloc_probe::largest(), static_cast<std::size_t>(kCap)) << c.what;
    }
  }
}

}  // namespace
