// GETs of plain "file://" addresses are read by the queue itself (no libcurl): the handler hears
// the same events in the same order as from a transfer, refusals and aborts end them the same way,
// and only the plain form of the address is taken.
#include "engine/web/local_file_read.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/object/clock.h"
#include "engine/object/runtime.h"
#include "engine/web/web_request.h"
#include "support/frame_wait.h"

namespace {

using engine::WebRequest;
using engine::WebRequestResult;
using engine::detail::LocalFileRead;

TEST(LocalFileRead, TakesOnlyThePlainFormOfTheAddress) {
  struct Case {
    const char* url;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {"file:///tmp/a.json", "/tmp/a.json"},
      {"FILE:///tmp/a.json", "/tmp/a.json"},
      {"file://localhost/tmp/a.json", "/tmp/a.json"},
      {"file:///tmp/Streaming%20Assets/a%2B.json", "/tmp/Streaming Assets/a+.json"},
      {"file://otherhost/tmp/a.json", std::nullopt},
      {"file://tmp/a.json", std::nullopt},
      {"file:///tmp/a.json?x=1", std::nullopt},
      {"file:///tmp/a.json#top", std::nullopt},
      {"file:///tmp/a%2", std::nullopt},
      {"file:///tmp/a%zz", std::nullopt},
      {"file:///tmp/a%00b", std::nullopt},
      {"http://example.com/a.json", std::nullopt},
      {"file:/tmp/a.json", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(LocalFileRead::PathOf(c.url), c.path) << c.url;
}

// Notes every handler event; refuses data past `refuse_after` bytes, aborts the request at
// `abort_after` bytes.
class Recorder final : public engine::DownloadHandler {
 public:
  // Keeps a plain pointer to the request so that ReceiveData can abort it, which relies on this
  // event coming before the first data.
  void ReceiveResponse(WebRequest& r) override {
    request = &r;
    events += "response " + std::to_string(r.responseCode()) + "|";
  }
  void ReceiveContentLength(uint64_t n) override { events += "length " + std::to_string(n) + "|"; }
  // The block is stored and counted before either limit is checked, so the block that trips a
  // limit is included in body and blocks.
  bool ReceiveData(std::span<const uint8_t> data) override {
    body.append(reinterpret_cast<const char*>(data.data()), data.size());
    ++blocks;
    if (abort_after && body.size() >= abort_after) request->Abort();
    return !refuse_after || body.size() <= refuse_after;
  }
  void CompleteContent() override { events += "complete|"; }
  std::string refusalReason() const override { return "too much"; }

  WebRequest* request = nullptr;
  std::string events, body;
  // Zero switches a limit off.
  size_t blocks = 0, refuse_after = 0, abort_after = 0;
};

struct LocalFileTest : ::testing::Test {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kel_local_file_" + std::to_string(::getpid()));
  std::string content;

  LocalFileTest() {
    std::filesystem::create_directories(dir / "Streaming Assets");
    // Gives 23890 bytes (20 + 270 + 3600 + 20000 for the one- to four-digit numbers with their
    // commas). The text differs from place to place, so a lost or swapped block shows in the
    // comparison.
    for (int i = 0; i < 5000; ++i) content += std::to_string(i) + ",";
    // The unnamed stream is closed at the end of the statement, so the bytes are in the file
    // before a test reads it.
    std::ofstream(dir / "Streaming Assets" / "big.txt", std::ios::binary) << content;
    std::ofstream(dir / "empty.txt");
  }
  ~LocalFileTest() override { std::filesystem::remove_all(dir); }

  std::shared_ptr<WebRequest> get(const std::filesystem::path& file, std::shared_ptr<Recorder> rec) {
    auto r = WebRequest::Get(engine::FileUrl(file.string()));
    // The block counts expected by the tests rest on this size.
    r->set_receive_buffer_size(4096);
    r->set_download_handler(std::move(rec));
    r->SendWebRequest();
    EXPECT_TRUE(kel::test::step_until(rt, [&] { return r->isDone(); }));
    return r;
  }
};

TEST_F(LocalFileTest, AFileIsHandedOnInBlocksWithItsStatusAndLength) {
  auto rec = std::make_shared<Recorder>();
  auto r = get(dir / "Streaming Assets" / "big.txt", rec);
  EXPECT_EQ(r->result(), WebRequestResult::Success) << r->error();
  EXPECT_EQ(r->responseCode(), 200);
  EXPECT_EQ(rec->events, "response 200|length " + std::to_string(content.size()) + "|complete|");
  EXPECT_EQ(rec->body, content);
  // Rounds up: 23890 bytes make five full blocks of 4096 and a last one of 3410, so six.
  EXPECT_EQ(rec->blocks, (content.size() + 4095) / 4096);
  EXPECT_EQ(r->downloadedBytes(), content.size());

  auto empty_rec = std::make_shared<Recorder>();
  auto empty = get(dir / "empty.txt", empty_rec);
  EXPECT_EQ(empty->result(), WebRequestResult::Success) << empty->error();
  EXPECT_EQ(empty_rec->events, "response 200|length 0|complete|");
}

TEST_F(LocalFileTest, ARefusalOrAnAbortEndsTheReadAsATransferWouldEnd) {
  auto refusing = std::make_shared<Recorder>();
  // The first block brings the total to 4096, which passes; the second brings it to 8192 and is
  // refused.
  refusing->refuse_after = 5000;
  auto refused = get(dir / "Streaming Assets" / "big.txt", refusing);
  EXPECT_EQ(refused->result(), WebRequestResult::DataProcessingError);
  EXPECT_EQ(refused->error(), "too much");
  EXPECT_EQ(refusing->events.find("complete"), std::string::npos);
  EXPECT_EQ(refusing->blocks, 2u) << "nothing after the refusal";

  auto aborting = std::make_shared<Recorder>();
  // The first full block reaches this limit, so Abort is called from inside ReceiveData. The
  // handler still returns true there, so the end comes from the abort and not from a refusal.
  aborting->abort_after = 4096;
  auto aborted = get(dir / "Streaming Assets" / "big.txt", aborting);
  EXPECT_EQ(aborted->result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(aborted->error(), "Request aborted");
  EXPECT_EQ(aborting->blocks, 1u) << "nothing after the abort";
}

TEST_F(LocalFileTest, AMissingFileStillFailsAsANetworkError) {
  auto rec = std::make_shared<Recorder>();
  auto r = get(dir / "none.txt", rec);
  EXPECT_TRUE(r->isNetworkError()) << r->error();
  EXPECT_NE(r->error().find("none.txt"), std::string::npos) << r->error();
  // The failure comes before any response event, so the handler hears nothing at all.
  EXPECT_EQ(rec->events, "");
}

}  // namespace
