/*
 * Recycles two kinds of memory: the byte arrays of message bodies and the fixed-size blocks in
 * which received buffers are built. Take copies a body into a spare array, Wrap puts a buffer
 * around it, and the buffer's allocator returns both through Give and GiveBlock. Each kind has its
 * own lock and its own limit.
 */
#include "net/message_pool.h"

#include <algorithm>
#include <new>

namespace kel::net {

MessagePool::~MessagePool() {
  // Blocks are raw memory here: the objects in them were destroyed before the allocator gave them
  // back.
  for (void* b : blocks_) ::operator delete(b);
}

MessagePool::QNBytes MessagePool::Take(std::span<const std::uint8_t> bytes) {
  QNBytes out;
  {
    std::lock_guard guard(arrays_lock_);
    if (!arrays_.empty()) {
      out = std::move(arrays_.back());
      arrays_.pop_back();
      array_bytes_ -= out.capacity();
    }
  }
  // Copied outside the lock; this allocates only if the spare array's capacity is too small.
  out.assign(bytes.begin(), bytes.end());
  return out;
}

MessagePool::QNBytes MessagePool::Take(std::span<const std::uint8_t> bytes, std::vector<QNBytes>& stash) {
  if (stash.empty()) {
    std::lock_guard guard(arrays_lock_);
    const std::size_t n = std::min(kRefill, arrays_.size());
    for (std::size_t i = 0; i < n; ++i) {
      // Arrays moved to a stash no longer count towards kMaxSpareBytes.
      array_bytes_ -= arrays_.back().capacity();
      stash.push_back(std::move(arrays_.back()));
      arrays_.pop_back();
    }
  }
  QNBytes out;
  if (!stash.empty()) {
    out = std::move(stash.back());
    stash.pop_back();
  }
  out.assign(bytes.begin(), bytes.end());
  return out;
}

void MessagePool::Give(QNBytes&& array) {
  const std::size_t cap = array.capacity();
  if (cap == 0 || cap > kMaxArrayBytes) return;
  std::lock_guard guard(arrays_lock_);
  // A refused array stays with the caller. With 1 KiB left below the limit, a 2 KiB array is
  // refused while a 1 KiB one is kept.
  if (array_bytes_ + cap > kMaxSpareBytes) return;
  array_bytes_ += cap;
  arrays_.push_back(std::move(array));
}

std::shared_ptr<MessagePool::QNProtocolBuf> MessagePool::Wrap(QNBytes body) {
  return std::allocate_shared<QNProtocolBuf>(MessageAllocator<QNProtocolBuf>(shared_from_this()), std::move(body));
}

void* MessagePool::TakeBlock(std::size_t bytes) {
  {
    std::lock_guard guard(blocks_lock_);
    // The first request fixes the size that is kept; Wrap asks for the same size each time, so its
    // blocks can be reused.
    if (block_size_ == 0) block_size_ = bytes;
    if (bytes == block_size_ && !blocks_.empty()) {
      void* b = blocks_.back();
      blocks_.pop_back();
      return b;
    }
  }
  return ::operator new(bytes);
}

void MessagePool::GiveBlock(void* block, std::size_t bytes) {
  {
    std::lock_guard guard(blocks_lock_);
    if (bytes == block_size_ && blocks_.size() < kMaxSpareBlocks) {
      blocks_.push_back(block);
      return;
    }
  }
  ::operator delete(block);
}

std::size_t MessagePool::spareArrays() const {
  std::lock_guard guard(arrays_lock_);
  return arrays_.size();
}

std::size_t MessagePool::spareBlocks() const {
  std::lock_guard guard(blocks_lock_);
  return blocks_.size();
}

}  // namespace kel::net
