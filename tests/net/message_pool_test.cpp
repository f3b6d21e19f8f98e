// The received messages' spare memory: arrays and buffer blocks come back when the last holder
// lets a message go and are reused for the next, while a message still held keeps its own bytes.
#include "net/message_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using kel::net::MessagePool;
using QNBasicProtocolPack::QNBytes;

QNBytes bytes_of(std::size_t n, std::uint8_t fill) { return QNBytes(n, fill); }

TEST(MessagePool, TakeCopiesIntoAnArrayGivenBack) {
  auto pool = MessagePool::Make();
  QNBytes first = pool->Take(bytes_of(64, 1));
  const std::uint8_t* memory = first.data();
  pool->Give(std::move(first));
  EXPECT_EQ(pool->spareArrays(), 1u);
  const QNBytes second = pool->Take(bytes_of(48, 2));
  EXPECT_EQ(second, bytes_of(48, 2));
  EXPECT_EQ(second.data(), memory) << "the spare array is reused";
  EXPECT_EQ(pool->spareArrays(), 0u);
}

TEST(MessagePool, AReadersStashIsRefilledInBatches) {
  auto pool = MessagePool::Make();
  const std::size_t given = MessagePool::kRefill + 44;
  for (std::size_t i = 0; i < given; ++i) pool->Give(QNBytes(64));
  std::vector<QNBytes> stash;
  EXPECT_EQ(pool->Take(bytes_of(10, 5), stash), bytes_of(10, 5));
  EXPECT_EQ(stash.size(), MessagePool::kRefill - 1);
  EXPECT_EQ(pool->spareArrays(), given - MessagePool::kRefill);
  stash.clear();
  auto empty = MessagePool::Make();
  EXPECT_EQ(empty->Take(bytes_of(3, 1), stash), bytes_of(3, 1)) << "no spares: a new array";
}

TEST(MessagePool, KeepsOnlyArraysWithinItsLimits) {
  struct Case {
    std::size_t bytes;
    std::size_t kept;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {MessagePool::kMaxArrayBytes, 1}, {MessagePool::kMaxArrayBytes + 1, 0}};
  for (const Case& c : cases) {
    auto pool = MessagePool::Make();
    pool->Give(QNBytes(c.bytes));
    EXPECT_EQ(pool->spareArrays(), c.kept) << c.bytes << " bytes";
  }
  auto pool = MessagePool::Make();
  const std::size_t fit = MessagePool::kMaxSpareBytes / MessagePool::kMaxArrayBytes;
  for (std::size_t i = 0; i < fit + 3; ++i) pool->Give(QNBytes(MessagePool::kMaxArrayBytes));
  EXPECT_EQ(pool->spareArrays(), fit) << "the spares' total is capped";
}

TEST(MessagePool, AReleasedBufferReturnsItsArrayAndBlock) {
  auto pool = MessagePool::Make();
  auto buf = pool->Wrap(bytes_of(64, 7));
  EXPECT_EQ(buf->getCurPos(), 0);
  EXPECT_EQ(buf->get(), 7);
  const void* block = buf.get();
  buf.reset();
  EXPECT_EQ(pool->spareArrays(), 1u);
  EXPECT_EQ(pool->spareBlocks(), 1u);
  auto next = pool->Wrap(pool->Take(bytes_of(64, 9)));
  EXPECT_EQ(static_cast<const void*>(next.get()), block) << "the block is reused once the first is let go";
  EXPECT_EQ(next->getCurPos(), 0);
  EXPECT_EQ(next->get(), 9);
  EXPECT_EQ(pool->spareArrays(), 0u);
}

TEST(MessagePool, HeldBuffersKeepTheirOwnBytes) {
  auto pool = MessagePool::Make();
  std::vector<std::shared_ptr<QNBasicProtocolPack::QNProtocolBuf>> held;
  for (std::uint8_t i = 0; i < 50; ++i) {
    auto buf = pool->Wrap(pool->Take(bytes_of(16, i)));
    if (i % 2 == 0) held.push_back(std::move(buf));  // the odd ones are let go and reused at once
  }
  for (std::size_t k = 0; k < held.size(); ++k) {
    EXPECT_EQ(*held[k]->getBuf(), bytes_of(16, static_cast<std::uint8_t>(2 * k))) << "buffer " << k;
    for (std::size_t j = 0; j < k; ++j) EXPECT_NE(held[j].get(), held[k].get());
  }
}

TEST(MessagePool, ABufferOutlivesThePoolsOtherHolders) {
  auto pool = MessagePool::Make();
  auto buf = pool->Wrap(bytes_of(8, 3));
  pool.reset();  // the client that made it is gone; the buffer holds the pool
  EXPECT_EQ(buf->getInt(), 0x03030303);
  buf.reset();  // the pool goes with its last buffer (the sanitizer rows see any leak)
}

}  // namespace
