// The allocation probe of this test program, and the codec's promise that integer and float
// conversions allocate nothing and may run on many threads at once.
#include "alloc_probe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "net/qn_protocol_buf.h"

namespace {
// operator new can run on any thread and before main, so these are atomics with constant initial
// values.
std::atomic<bool> g_armed{false};
std::atomic<std::size_t> g_count{0};
std::atomic<std::size_t> g_largest{0};

// Runs inside operator new, so it must not allocate, or it would end up calling itself.
void note(std::size_t size) {
  if (!g_armed.load(std::memory_order_relaxed)) return;
  g_count.fetch_add(1, std::memory_order_relaxed);
  std::size_t seen = g_largest.load(std::memory_order_relaxed);
  // A failed exchange reloads `seen`, so the loop ends once this size is stored or another thread
  // has stored one at least as large: with 100 against 40, a thread that gets 120 in first ends
  // it.
  while (size > seen && !g_largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
}

void* allocate(std::size_t size) {
  note(size);
  // malloc(0) may return null, which would look like being out of memory, so one byte is asked
  // for; note() has already recorded the size as requested.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  note(size);
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  note(size);
  return std::malloc(size ? size : 1);
}
// Memory from the replaced operator new comes from malloc, so the delete forms must hand it to
// free; the sized ones have no use for the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace alloc_probe {
void arm() {
  g_count = 0;
  g_largest = 0;
  // Armed last, so an allocation counted after arming is not wiped by the resets above.
  g_armed = true;
}
// The counts stay readable after disarming; the frame-cap test checks largest() that way.
void disarm() { g_armed = false; }
std::size_t count() { return g_count.load(); }
std::size_t largest() { return g_largest.load(); }
}  // namespace alloc_probe

namespace {

using QNBasicProtocolPack::QNBytes;
using QNBasicProtocolPack::QNProtocolBuf;
using QNBasicProtocolPack::QNProtocolCommon;

// One pass of every number conversion over a buffer made beforehand; returns a checksum so the
// work cannot be dropped.
std::int64_t convert_numbers(QNProtocolBuf& buf, std::int64_t seed) {
  buf.resetPosition();
  buf.put(static_cast<std::int32_t>(seed));
  buf.putShort(static_cast<std::int32_t>(seed * 3));
  buf.putInt(static_cast<std::int32_t>(seed * 7));
  buf.putLong(seed * 11);
  buf.putFloat(static_cast<float>(seed) * 0.5f);
  buf.putDouble(static_cast<double>(seed) * 0.25);
  QNProtocolCommon::ZipPutIntIntoBuf(buf, static_cast<std::int32_t>(seed * 13));
  QNProtocolCommon::ZipPutLongIntoBuf(buf, seed * 1000003);
  buf.resetPosition();
  std::int64_t sum = buf.get();
  sum += buf.getShort();
  sum += buf.getInt();
  sum += buf.getLong();
  sum += static_cast<std::int64_t>(buf.getFloat());
  sum += static_cast<std::int64_t>(buf.getDouble());
  sum += QNProtocolCommon::ZipGetIntFromBuf(buf);
  sum += QNProtocolCommon::ZipGetLongFromBuf(buf);
  return sum;
}

// Room for one pass, 41 bytes: 27 for the fixed-size numbers, 5 for the zipped int and 9 for the
// zipped long.
constexpr int kNumbersSize = 1 + 2 + 4 + 8 + 4 + 8 + 5 + 9;

TEST(ProtocolConversions, NumberReadsAndWritesAllocateNothing) {
  QNProtocolBuf buf{QNBytes(kNumbersSize)};
  std::int64_t sum = 0;
  {
    alloc_probe::Scope probe;
    for (std::int64_t i = 0; i < 1000; ++i) sum += convert_numbers(buf, i * 977);
    EXPECT_EQ(alloc_probe::count(), 0u);
    // The probe itself sees a string's allocation.
    std::string seen(100, 'x');
    EXPECT_EQ(alloc_probe::count(), 1u);
    EXPECT_GE(alloc_probe::largest(), 100u);
  }
  EXPECT_NE(sum, 0);
}

TEST(ProtocolConversions, ManyThreadsConvertAtOnceWithoutMixingValues) {
  constexpr int kThreads = 8;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &wrong] {
      QNProtocolBuf buf(QNBytes(4 + 8 + 5));
      for (std::int32_t i = 0; i < 20000; ++i) {
        // At the same i two threads differ by at least 1000003, so a value leaking between them is
        // noticed. The largest, 19999 * 131 + 7 * 1000003 = 9619890, fits 32 bits; shifted by 20
        // it needs the long.
        const std::int32_t v = i * 131 + t * 1000003;
        buf.resetPosition();
        buf.putInt(v);
        buf.putLong(static_cast<std::int64_t>(v) << 20);
        QNProtocolCommon::ZipPutIntIntoBuf(buf, -v);
        buf.resetPosition();
        if (buf.getInt() != v || buf.getLong() != (static_cast<std::int64_t>(v) << 20) ||
            QNProtocolCommon::ZipGetIntFromBuf(buf) != -v)
          ++wrong;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
