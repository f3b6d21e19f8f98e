// Spare memory of received messages. The connection thread copies each frame body into an array
// handed back by an earlier message, and a received buffer (its object, its shared count and its
// array) comes back here when its last holder lets it go: steady delivery allocates none of them.
// Shared by the connection thread and whichever thread releases a buffer, so it has one lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <type_traits>
#include <vector>

#include "net/qn_protocol_buf.h"
#include "net/qn_protocol_common.h"

namespace kel::net {

class MessagePool : public std::enable_shared_from_this<MessagePool> {
 public:
  using QNBytes = QNBasicProtocolPack::QNBytes;
  using QNProtocolBuf = QNBasicProtocolPack::QNProtocolBuf;

  // What is kept for reuse at most: arrays of up to kMaxArrayBytes (a rare large frame does not
  // pin its memory), kMaxSpareBytes of them in all, and kMaxSpareBlocks buffer blocks.
  static constexpr std::size_t kMaxArrayBytes = 64 * 1024;
  static constexpr std::size_t kMaxSpareBytes = 8 * 1024 * 1024;
  static constexpr std::size_t kMaxSpareBlocks = 64 * 1024;

  static std::shared_ptr<MessagePool> Make() { return std::shared_ptr<MessagePool>(new MessagePool()); }
  MessagePool(const MessagePool&) = delete;
  MessagePool& operator=(const MessagePool&) = delete;
  ~MessagePool();

  // An array holding a copy of `bytes`, a spare one when there is.
  QNBytes Take(std::span<const std::uint8_t> bytes);
  // The same from the caller's own stash of spares, refilled here (up to kRefill at a time) when
  // it is empty: a reader taking many bodies locks once per kRefill of them.
  static constexpr std::size_t kRefill = 256;
  QNBytes Take(std::span<const std::uint8_t> bytes, std::vector<QNBytes>& stash);
  // Keeps `array` for a later Take, within the limits above.
  void Give(QNBytes&& array);
  // A new buffer over `body` at position 0, as a script or a dispatcher receives it. The buffer is
  // new to every holder; only its memory is reused, once nothing holds the previous one.
  std::shared_ptr<QNProtocolBuf> Wrap(QNBytes body);

  std::size_t spareArrays() const;
  std::size_t spareBlocks() const;

 private:
  template <class T>
  friend struct MessageAllocator;

  MessagePool() = default;
  void* TakeBlock(std::size_t bytes);
  void GiveBlock(void* block, std::size_t bytes);

  // Two locks: the reader takes arrays while the main thread gives blocks back.
  mutable std::mutex arrays_lock_;
  std::vector<QNBytes> arrays_;  // under arrays_lock_
  std::size_t array_bytes_ = 0;  // under arrays_lock_: the capacity the spare arrays hold
  mutable std::mutex blocks_lock_;
  std::vector<void*> blocks_;   // under blocks_lock_: spare blocks of block_size_ bytes
  std::size_t block_size_ = 0;  // under blocks_lock_: set by the first block; other sizes are not kept
};

// The allocator of a received buffer's block (its shared count and object in one piece): blocks
// come from and go back to the pool, and the array of a buffer being destroyed is given back
// before the object goes. It holds the pool, so the pool outlives every buffer it made.
template <class T>
struct MessageAllocator {
  using value_type = T;
  std::shared_ptr<MessagePool> pool;

  explicit MessageAllocator(std::shared_ptr<MessagePool> p) : pool(std::move(p)) {}
  template <class U>
  MessageAllocator(const MessageAllocator<U>& other) : pool(other.pool) {}  // NOLINT: rebinding

  T* allocate(std::size_t n) { return static_cast<T*>(pool->TakeBlock(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { pool->GiveBlock(p, n * sizeof(T)); }
  template <class U>
  void destroy(U* p) {
    if constexpr (std::is_same_v<U, MessagePool::QNProtocolBuf>) pool->Give(p->takeBuf());
    p->~U();
  }
  template <class U>
  bool operator==(const MessageAllocator<U>& other) const {
    return pool == other.pool;
  }
};

}  // namespace kel::net
