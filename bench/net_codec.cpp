// The server connection's hot paths, each paired with its floor in the same run:
//  - encode and decode of a typical message (3 ints, 2 strings, 2 zip longs) against copying
//    the same bytes and fields with memcpy;
//  - the frame splitter over a stream of 64-byte bodies against a plain copy of each body;
//  - 64-byte bodies from a local server through a logged-in client into receiveMes (which reads
//    an int and a string from each), in C++ and in a script's ReciveMessage through the game-server
//    client, against a plain C++ loop that reads the same bytes from a loopback socket and splits
//    them.
//   build/bench/bench_net_codec
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/object/runtime.h"
#include "net/frame_splitter.h"
#include "net/kel_gs_client.h"
#include "net/protocol_message.h"
#include "net/qn_basic_client.h"
#include "net/qn_protocol_buf.h"
#include "paired.h"
#include "script/lua_manager.h"
#include "shell/setup/host_setup.h"
#include "tasks/qn_mono_task_mgr.h"
#include "tasks/qn_mono_task_mono.h"

// Every heap allocation of the process (the host's, libc's and the interpreter's, on any thread)
// is counted here while counting is on: the C allocator's entry points, forwarded to glibc's own.
extern "C" {
// glibc's own entry points, declared here because the replacements below can't call malloc
// themselves without recursing forever.
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
}
namespace {
// Both counters are constant-initialised, so the malloc below can use them even when it runs
// before main. They are atomic because threads other than the measuring one allocate too.
std::atomic<bool> g_counting{false};
std::atomic<int64_t> g_heap_allocations{0};
// Runs inside malloc itself, so it must never allocate. Relaxed order is enough for a tally: an
// allocation racing with the switch on another thread may fall on either side of it.
void count_allocation() {
  if (g_counting.load(std::memory_order_relaxed)) g_heap_allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace
extern "C" {
// Defining malloc in the program takes the place of the library's for the whole process, including
// the default operator new, which calls it. free needs no counterpart, as the blocks still come
// from glibc's allocator.
void* malloc(size_t n) {
  count_allocation();
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
  count_allocation();
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
  // A call with size 0 asks for no memory and is not counted. A non-zero resize counts as one
  // allocation even when glibc can grow the block in place.
  if (n) count_allocation();
  return __libc_realloc(p, n);
}
}

namespace {

// Counts the heap allocations of one measured batch.
struct AllocationCount {
  // Totals over all the batches passed to during, so note gives an average over the whole run and
  // not the last batch.
  int64_t allocations = 0, items = 0;
  template <class F>
  void during(int64_t n_items, F&& f) {
    // The global counter is never reset; the batch's share is the difference between two readings.
    // Counting is on only while f runs, so work between batches stays out, but whatever other
    // threads allocate in that time is included.
    const int64_t before = g_heap_allocations.load();
    g_counting = true;
    f();
    g_counting = false;
    allocations += g_heap_allocations.load() - before;
    items += n_items;
  }
  std::string note() const {
    char buf[96];
    // With no batch run yet items is 0, and the note reports 0 instead of dividing by it.
    std::snprintf(buf, sizeof buf, "%.3g heap allocations per message (all threads, the interpreter's too)",
                  items ? static_cast<double>(allocations) / static_cast<double>(items) : 0.0);
    return buf;
  }
};

using QNBasicProtocolPack::QNBytes;
using QNBasicProtocolPack::QNProtocolBuf;
using QNBasicProtocolPack::QNProtocolCommon;

// A typical game message: three ints, two strings, two zip longs.
class S2C_Typical : public kel::net::ProtocolMessage {
 public:
  std::uint8_t getMainOrder() const override { return 4; }
  std::uint8_t getSubOrder() const override { return 2; }
  // Must agree byte for byte with what PutUnzipBuf writes, since the package is allocated from
  // this size. The 12 is three 4-byte ints; a string takes a 2-byte length and its bytes, so the
  // 8-character name needs 10 and the 33-character text 35. The zip longs depend on their values,
  // so their size is asked for each time.
  std::int32_t GetBufSize() const override {
    return 12 + QNProtocolCommon::GetStringBufSize(name) + QNProtocolCommon::GetStringBufSize(text) +
           QNProtocolCommon::GetLongZipSize(small) + QNProtocolCommon::GetLongZipSize(big);
  }
  // The wire carries no field names or tags for the ints and strings, so this order has to match
  // ReadUnzipBuf exactly; a field added to one belongs in the other and in GetBufSize.
  void PutUnzipBuf(QNProtocolBuf& b) const override {
    b.putInt(a);
    b.putInt(c);
    b.putInt(d);
    b.putString(name);
    b.putString(text);
    QNProtocolCommon::ZipPutLongIntoBuf(b, small);
    QNProtocolCommon::ZipPutLongIntoBuf(b, big);
  }
  void ReadUnzipBuf(QNProtocolBuf& b) override {
    a = b.getInt();
    c = b.getInt();
    d = b.getInt();
    b.getString(name);
    b.getString(text);
    small = QNProtocolCommon::ZipGetLongFromBuf(b);
    big = QNProtocolCommon::ZipGetLongFromBuf(b);
  }
  // The decode floor works out its offsets from these defaults, the string lengths through size()
  // and the zip longs through fixed widths. Changing small or big may move the bytes it copies.
  std::int32_t a = 1001, c = -7, d = 65536;
  std::string name = "Wanderer";
  std::string text = "You see a rusty key on the floor.";
  std::int64_t small = 42, big = 1234567890123;
};

using kel::bench::Sides;

KEL_PAIR({.name = "net.encode",
          .what = "Encode a message of 3 ints, 2 strings, 2 zip longs (`makeFullPackage`: size, allocate, write)",
          .floor = "a new array of the same size filled by `memcpy` from the finished bytes",
          .item = "message",
          .make = [] {
            auto m = std::make_shared<S2C_Typical>();
            // Finished once outside the timed lambdas, so the floor pays only for one array and
            // one copy per message.
            auto done = std::make_shared<QNBytes>(m->makeFullPackage());
            return Sides{.floor =
                             [done](int64_t n) {
                               for (int64_t i = 0; i < n; ++i) {
                                 const std::uint8_t* src = done->data();
                                 // Hides the pointer's origin from the optimiser, which could
                                 // otherwise treat the source as known and drop or hoist the copy.
                                 benchmark::DoNotOptimize(src);
                                 QNBytes out(done->size());
                                 std::memcpy(out.data(), src, done->size());
                                 benchmark::DoNotOptimize(out.data());
                               }
                             },
                         .path =
                             [m](int64_t n) {
                               for (int64_t i = 0; i < n; ++i) {
                                 QNBytes out = m->makeFullPackage();
                                 benchmark::DoNotOptimize(out.data());
                               }
                             }};
          }});

// Member order matters: bytes and buf are initialised by calling proto, so proto has to be
// declared before them. The decoded values go to m, which leaves proto untouched as the source of
// the string lengths.
struct DecodeFixture {
  S2C_Typical proto;
  QNBytes bytes = proto.makeFullPackage();
  QNProtocolBuf buf{proto.makeFullPackage()};
  S2C_Typical m;
};

KEL_PAIR({.name = "net.decode",
          .what = "Decode the same message (`readPackage`)",
          .floor = "the fields copied out with `memcpy` at known offsets, no checks",
          .item = "message",
          .make = [] {
            auto f = std::make_shared<DecodeFixture>();
            return Sides{.floor =
                             [f](int64_t n) {
                               // Two leading bytes, 12 bytes of ints and a 2-byte length put the
                               // name at 16. Its 8 characters and the next length put the text at
                               // 26, and its 33 characters put the zip longs at 59.
                               const std::size_t nameAt = 2 + 12 + 2, textAt = nameAt + f->proto.name.size() + 2;
                               const std::size_t zipAt = textAt + f->proto.text.size();
                               S2C_Typical& m = f->m;
                               for (int64_t i = 0; i < n; ++i) {
                                 const std::uint8_t* p = f->bytes.data();
                                 benchmark::DoNotOptimize(p);
                                 // The ints travel in network byte order and are copied as they
                                 // are, without a swap. The floor prices moving the bytes, so m is
                                 // not expected to equal proto after it.
                                 std::memcpy(&m.a, p + 2, 4);
                                 std::memcpy(&m.c, p + 6, 4);
                                 std::memcpy(&m.d, p + 10, 4);
                                 m.name.assign(reinterpret_cast<const char*>(p + nameAt), f->proto.name.size());
                                 m.text.assign(reinterpret_cast<const char*>(p + textAt), f->proto.text.size());
                                 std::memcpy(&m.small, p + zipAt + 1, 1);
                                 std::memcpy(&m.big, p + zipAt + 2, 8);
                                 benchmark::DoNotOptimize(m);
                               }
                             },
                         .path =
                             [f](int64_t n) {
                               for (int64_t i = 0; i < n; ++i) {
                                 // One buffer serves every iteration, so it has to be wound back
                                 // or the second read would start at its end. Position 2 is where
                                 // the first int lies, as in the floor.
                                 f->buf.setPosition(2);
                                 f->m.readPackage(f->buf);
                                 benchmark::DoNotOptimize(f->m.big);
                               }
                             }};
          }});

// One stream is 16,384 × 68 = 1,114,112 bytes, which is exactly 17 pieces of 64 KiB.
constexpr int kFrames = 16384;
constexpr std::size_t kBody = 64;

// kFrames frames whose 64-byte bodies start with an int (the index) and a 58-byte string.
QNBytes make_stream() {
  QNBytes stream;
  stream.reserve(kFrames * (kBody + 4));
  const std::string text(58, 'x');
  for (int i = 0; i < kFrames; ++i) {
    // The buffer is sized for one whole frame, the 4-byte length and the body. The body fills it
    // exactly: 4 bytes of index, 2 of string length and 58 of text make 64.
    QNProtocolBuf b(QNBytes(4 + kBody));
    // The length prefix counts the body only, not its own 4 bytes; the loopback floor relies on
    // that when it steps by 4 + len.
    b.putInt(static_cast<std::int32_t>(kBody));
    b.putInt(i);
    b.putString(text);
    const QNBytes f = b.takeBuf();
    stream.insert(stream.end(), f.begin(), f.end());
  }
  return stream;
}

struct SplitFixture {
  QNBytes stream = make_stream();
  kel::net::FrameSplitter splitter{128 * 1024, kel::net::FrameSplitter::kDefaultMaxFrameSize, 64 * 1024};
  QNBytes buffer = QNBytes(128 * 1024);
  // Running totals over all batches; they must be equal whenever a batch has ended.
  std::size_t frames = 0, expected = 0;
};

KEL_PAIR({.name = "net.split_frames",
          .what = "Frame splitter, 16,384 frames of 64-byte bodies in 64 KiB pieces",
          .floor = "each body copied into its own array by walking the lengths, no checks",
          .items = kFrames,
          .item = "frame",
          .make = [] {
            auto f = std::make_shared<SplitFixture>();
            return Sides{.floor =
                             [f](int64_t n) {
                               const QNBytes& stream = f->stream;
                               for (int64_t k = 0; k < n; ++k) {
                                 for (std::size_t at = 0; at < stream.size(); at += 64 * 1024) {
                                   const std::size_t len = std::min<std::size_t>(64 * 1024, stream.size() - at);
                                   std::memcpy(f->buffer.data(), stream.data() + at, len);
                                   for (std::size_t off = 0; off + 4 + kBody <= len; off += 4 + kBody) {
                                     QNBytes body(f->buffer.data() + off + 4, f->buffer.data() + off + 4 + kBody);
                                     benchmark::DoNotOptimize(body.data());
                                   }
                                 }
                               }
                             },
                         .path =
                             [f](int64_t n) {
                               const QNBytes& stream = f->stream;
                               for (int64_t k = 0; k < n; ++k) {
                                 for (std::size_t at = 0; at < stream.size(); at += 64 * 1024) {
                                   // Pieces don't end on frame boundaries: the first holds 963
                                   // whole frames (65,484 bytes) and 52 bytes of the next. The
                                   // splitter therefore has to keep the remainder between appends,
                                   // and the same one is used throughout.
                                   f->splitter.append(std::span(stream).subspan(
                                       at, std::min<std::size_t>(64 * 1024, stream.size() - at)));
                                   // The callback gets each finished body as an rvalue and only
                                   // counts it; the count is what shows afterwards that no frame
                                   // was dropped at a cut.
                                   f->splitter.split([&](QNBytes&& body) {
                                     benchmark::DoNotOptimize(body.data());
                                     ++f->frames;
                                   });
                                 }
                               }
                               // The stream ends on a frame boundary, so each pass owes exactly
                               // kFrames bodies and nothing is carried into the next batch.
                               f->expected += static_cast<std::size_t>(n) * kFrames;
                             },
                         .note = [f] { return f->frames == f->expected ? std::string() : "FAILED: frames lost"; }};
          }});

// A part: the bare byte copy of the stream.
void BM_StreamMemcpy(benchmark::State& state) {
  const QNBytes stream = make_stream();
  QNBytes buffer(128 * 1024);
  for (auto _ : state) {
    for (std::size_t at = 0; at < stream.size(); at += 64 * 1024) {
      const std::size_t n = std::min<std::size_t>(64 * 1024, stream.size() - at);
      std::memcpy(buffer.data(), stream.data() + at, n);
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  // Lets the library report a throughput, as one iteration is the whole stream and not one frame.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}
BENCHMARK(BM_StreamMemcpy);

// A local server that answers the handshake (when asked to) and then sends the stream once
// for every batch the benchmark asks for.
class StreamServer {
 public:
  // The thread starts as the last step, once the socket listens and port_ is known. By then every
  // member is constructed, including the mutex and condition variable declared after thread_.
  explicit StreamServer(bool handshake) : handshake_(handshake), stream_(make_stream()) {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listen_, 4);
    // The address was bound with port 0, so the kernel picked a free one; getsockname is how the
    // number is learned for clients.
    socklen_t len = sizeof addr;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { run(); });
  }
  // The order is stop flag, shutdown, join, close. The flag ends a wait on the condition variable
  // and shutdown ends a blocking socket call; closing waits until after the join, so no descriptor
  // is closed while run may still use it.
  ~StreamServer() {
    {
      // Setting the flag under the mutex keeps it from slipping in between run's check of the
      // predicate and its going to sleep, where the wake-up would be lost.
      std::lock_guard lock(m_);
      stop_ = true;
    }
    cv_.notify_all();
    ::shutdown(listen_, SHUT_RDWR);
    if (peer_ >= 0) ::shutdown(peer_, SHUT_RDWR);
    thread_.join();
    ::close(listen_);
    if (peer_ >= 0) ::close(peer_);
  }
  int port() const { return port_; }
  // Returns at once, and the bytes go out on the server's thread. That lets one thread both ask
  // for a batch and read it, though the stream may be larger than the socket buffers.
  void sendBatch() {
    {
      std::lock_guard lock(m_);
      ++batches_;
    }
    cv_.notify_all();
  }

 private:
  // Serves a single connection for the life of the object. A failed accept, as after the
  // destructor's shutdown, simply ends the thread.
  void run() {
    peer_ = ::accept(listen_, nullptr, nullptr);
    if (peer_ < 0) return;
    if (handshake_) {
      std::uint8_t verify[256];
      // What arrives is not looked at; the read only makes the answer wait until the client has
      // sent something.
      [[maybe_unused]] ssize_t n = ::recv(peer_, verify, sizeof verify, 0);  // the verify frame
      const std::uint8_t result[] = {0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0};
      ::send(peer_, result, sizeof result, MSG_NOSIGNAL);
    }
    for (;;) {
      std::unique_lock lock(m_);
      // The predicate covers spurious wake-ups and also batches requested before the thread got
      // here, for instance during the handshake.
      cv_.wait(lock, [&] { return stop_ || batches_ > 0; });
      if (stop_) return;
      --batches_;
      // The send can block until the reader catches up. Were the lock still held, sendBatch would
      // block with it, and the destructor could never set stop_ or reach the shutdown that frees
      // the send.
      lock.unlock();
      // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
      // would kill the benchmark.
      if (::send(peer_, stream_.data(), stream_.size(), MSG_NOSIGNAL) < 0) return;
    }
  }

  bool handshake_;
  QNBytes stream_;
  int listen_ = -1, peer_ = -1, port_ = 0;
  std::thread thread_;
  std::mutex m_;
  std::condition_variable cv_;
  // A count and not a flag, so two requests made before the thread wakes still send two streams.
  int batches_ = 0;
  bool stop_ = false;
};

// The plain, non-atomic fields rely on the callbacks running on the thread that steps the runtime,
// which is also the one that polls them.
class CountingClient : public QNPackage::_AQNBasicClient {
 public:
  explicit CountingClient(int port) : _AQNBasicClient("127.0.0.1", port, 1, "bench", "token", "") {}
  void receiveMes(QNBytes m) override {
    QNProtocolBuf buf(std::move(m));
    // Reading both fields puts the body's decoding into the measured path, matching what the
    // loopback floor reads from each frame.
    sum += buf.getInt();
    sum += static_cast<std::int64_t>(buf.getString()->size());
    ++received;
  }
  void InitFail() override {}
  // The loops that wait on this client test failed as well as their goal, so a lost connection
  // ends them instead of leaving them spinning.
  void ConnectFail() override { failed = true; }
  void LoginFail() override { failed = true; }
  void Disconnect(QNPackage::DisconnectReason) override { failed = true; }
  void LoginSuc(const std::optional<std::string>&) override { loggedIn = true; }
  bool _onInitConnection() override { return true; }
  std::int64_t received = 0, sum = 0;
  bool loggedIn = false, failed = false;
};

// The floor of delivery: one thread reads the same bytes from a loopback socket, splits them by
// their lengths and reads the int and the string's length of each, in a plain loop.
struct LoopbackFloor {
  // Declared first and so destroyed last: the destructor closes fd before the server is shut down
  // and joined.
  StreamServer server{false};
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // At 1 MiB this is smaller than one stream, so a batch takes several reads. Room never runs out,
  // because less than one 68-byte frame is left over after each pass.
  std::vector<std::uint8_t> buf = std::vector<std::uint8_t>(1 << 20);
  std::size_t have = 0;
  std::int64_t sum = 0;
  bool failed = false;
  LoopbackFloor() {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(server.port()));
    // The server already listens, so the connection can complete from its backlog even before its
    // thread reaches accept.
    failed = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0;
  }
  ~LoopbackFloor() { ::close(fd); }
  void batch() {
    server.sendBatch();
    int got = 0;
    while (got < kFrames && !failed) {
      const ssize_t n = ::recv(fd, buf.data() + have, buf.size() - have, 0);
      // Zero means that the server closed the connection and a negative value is an error. Either
      // ends the batch and turns the pair's note into a failure.
      if (n <= 0) {
        failed = true;
        break;
      }
      have += static_cast<std::size_t>(n);
      std::size_t off = 0;
      // Two checks guard a frame cut by the read: here its 4-byte length must be complete, and
      // below its whole body. Otherwise the rest waits for the next recv.
      while (off + 4 <= have) {
        const std::uint32_t len = ntohl(*reinterpret_cast<const std::uint32_t*>(buf.data() + off));
        if (off + 4 + len > have) break;
        const std::uint8_t* body = buf.data() + off + 4;
        sum += static_cast<std::int32_t>(ntohl(*reinterpret_cast<const std::uint32_t*>(body)));
        // The string's length, two bytes with the high one first: 0 and 58 give 58.
        sum += (body[4] << 8) | body[5];
        off += 4 + len;
        ++got;
      }
      // Moves the cut frame to the front so that the next recv continues it. With 1,000 bytes
      // held, 14 frames use 952 and the remaining 48 are moved. The ranges may overlap, which
      // memcpy does not allow.
      std::memmove(buf.data(), buf.data() + off, have - off);
      have -= off;
    }
    benchmark::DoNotOptimize(sum);
  }
};

// A logged-in client on the frame loop, receiving into receiveMes.
struct ClientDelivery {
  // Declared before rt, which is built on it, so that the clock goes last.
  engine::ManualClock clock;
  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<StreamServer> server;
  std::shared_ptr<CountingClient> client;
  std::int64_t expected = 0;
  ClientDelivery() {
    // This state is static and shared by both delivery fixtures in the process, so it is reset
    // before a new runtime and its task component are set up.
    QNPackage::QNMonoTaskMgr::resetInstance();
    QNPackage::QNMonoTaskMono::resetMonoStarted();
    rt = std::make_unique<engine::Runtime>(clock);
    rt->CreateGameObject("tasks").AddComponent<QNPackage::QNMonoTaskMono>();
    server = std::make_unique<StreamServer>(true);
    client = std::make_shared<CountingClient>(server->port());
    client->login();
    // Login moves forward only as frames are stepped, so this loop drives it until a callback sets
    // one of the flags. The short sleep gives the network threads time; batch has none, because it
    // is timed.
    while (!client->loggedIn && !client->failed) {
      rt->step(1.0 / 30);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // The server and runtime must outlive the client's threads, so the client is logged out, waited
  // for (5 seconds at most) and released first.
  ~ClientDelivery() {
    client->logout();
    client->waitThreadsEnded(std::chrono::seconds(5));
    client.reset();
    rt->step(1.0 / 30);  // the threads' holds are let go on the main thread
    server.reset();
    rt.reset();
  }
  bool failed() const { return client->failed; }
  void batch() {
    server->sendBatch();
    // Both numbers run from the start of the connection, so the second batch waits for 32,768
    // messages. Nothing is reset between batches.
    expected += kFrames;
    // Frames run back to back: the figure is the delivery path, not a frame rate.
    while (client->received < expected && !client->failed) rt->step(1.0 / 30);
  }
};

// The two delivery pairs' sides: the loopback floor, and `Delivery` (a fixture with batch() and
// failed()) with the heap allocations of its batches counted.
template <class Delivery>
Sides delivery_sides() {
  // Everything is built here and not in the lambdas, so connecting and logging in are no part of
  // what either side runs. The lambdas share ownership, which keeps the fixtures alive until the
  // last of them is gone.
  auto floor = std::make_shared<LoopbackFloor>();
  auto path = std::make_shared<Delivery>();
  auto count = std::make_shared<AllocationCount>();
  return Sides{
      .floor =
          [floor](int64_t n) {
            for (int64_t i = 0; i < n; ++i) floor->batch();
          },
      .path =
          [path, count](int64_t n) {
            // Each of the n rounds is one stream of kFrames messages, hence the product. Only this
            // side is counted, and allocations during setup fall outside it.
            count->during(n * kFrames, [&] {
              for (int64_t i = 0; i < n; ++i) path->batch();
            });
          },
      .note = [floor, path,
               count] { return floor->failed || path->failed() ? "FAILED: the connection failed" : count->note(); }};
}

KEL_PAIR({.name = "net.client_delivery",
          .what = "64-byte bodies from a local server through a logged-in client into `receiveMes` (reads an int and "
                  "a string)",
          .floor = "one thread reading the loopback socket and splitting in a plain loop, no allocation",
          .items = kFrames,
          .item = "message",
          .make = [] { return delivery_sides<ClientDelivery>(); }});

// The same stream into the scripts' KELGC2USProtocolDispather.ReciveMessage, which reads the int
// and the string of each body with the bound codec.
struct ScriptDelivery {
  engine::ManualClock clock;
  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<StreamServer> server;
  std::int64_t expected = 0;
  ScriptDelivery() {
    QNPackage::QNMonoTaskMgr::resetInstance();
    QNPackage::QNMonoTaskMono::resetMonoStarted();
    rt = std::make_unique<engine::Runtime>(clock);
    rt->CreateGameObject("tasks").AddComponent<QNPackage::QNMonoTaskMono>();
    kel::setup::InstallHostHooks();
    K4Engine::LuaManager::Instance()->Init();
    const auto& env = K4Engine::LuaManager::Env();
    // The globals and the dispatcher table exist before login, so they are ready for the first
    // callback. failed is not assigned at the start; the waiting loops rely on an unset global
    // reading as false.
    env->DoString(R"lua(
      received, sum, loggedIn = 0, 0, false
      KELGC2USProtocolDispather = {}
      local d = KELGC2USProtocolDispather
      function d:GS_LoginSuccess() loggedIn = true end
      function d:GS_ConnectFail() failed = true end
      function d:GS_LoginFail() failed = true end
      function d:GS_DisConnect() failed = true end
      function d:ReciveMessage(buf)
        sum = sum + buf:getInt() + #buf:getString()
        received = received + 1
      end
    )lua",
                  "bench");
    server = std::make_unique<StreamServer>(true);
    KELGSClient::login("127.0.0.1", server->port(), 1, "bench", "token");
    auto global = K4Engine::LuaManager::Global();
    // The script's globals are the only signal here: the C++ side has no callback of its own and
    // reads the flags back from the interpreter before each step.
    while (!global.Get<bool>("loggedIn") && !global.Get<bool>("failed")) {
      rt->step(1.0 / 30);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ~ScriptDelivery() {
    // Taken before Reconnect, so the wait below is for the client that ran the batches, whatever
    // Instance returns afterwards.
    auto client = KELGSClient::Instance();
    KELGSClient::Reconnect();
    client->waitThreadsEnded(std::chrono::seconds(5));
    client.reset();
    rt->step(1.0 / 30);
    // The interpreter goes down only after the client's threads have ended and one more frame has
    // run, since a late callback would still call into the script.
    K4Engine::LuaManager::Instance()->UnInit();
    server.reset();
    rt.reset();
  }
  bool failed() { return K4Engine::LuaManager::Global().Get<bool>("failed"); }
  void batch() {
    server->sendBatch();
    expected += kFrames;
    // Progress is read from the script's own counter, so a message counts only once ReciveMessage
    // has decoded it. These reads happen once per frame and are part of the measured time.
    auto global = K4Engine::LuaManager::Global();
    while (global.Get<std::int64_t>("received") < expected && !global.Get<bool>("failed")) rt->step(1.0 / 30);
  }
};

// Uses the same stream, batch size and kind of floor as net.client_delivery, so the two ratios can
// be set side by side to see what the script side adds.
KEL_PAIR({.name = "net.script_delivery",
          .what = "The same bodies through `KELGSClient` into the script's "
                  "`KELGC2USProtocolDispather:ReciveMessage(buf)`, which reads the int and the string with the bound "
                  "codec",
          .floor = "one thread reading the loopback socket and splitting in a plain loop, no allocation",
          .items = kFrames,
          .item = "message",
          .make = [] { return delivery_sides<ScriptDelivery>(); }});

}  // namespace

KEL_BENCH_MAIN()
