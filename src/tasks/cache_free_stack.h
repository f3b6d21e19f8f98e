// The free-item stack of the unsafe cache controllers: an array whose first `count` entries are
// free items. Popping lowers the count and leaves the entry in place; pushing overwrites the
// first stale entry or appends, so a warmed-up stack allocates nothing.
#pragma once

#include <memory>
#include <vector>

namespace kel::tasks {

template <class T>
class CacheFreeStack {
 public:
  using ItemPtr = std::shared_ptr<T>;

  int32_t count() const { return count_; }
  // Every entry, stale ones included.
  const std::vector<ItemPtr>& entries() const { return entries_; }

  void push(ItemPtr item) {
    if (count_ < static_cast<int32_t>(entries_.size())) {
      entries_[count_] = std::move(item);
    } else {
      entries_.push_back(std::move(item));
    }
    ++count_;
  }
  // The top free item; none when the stack is empty.
  ItemPtr pop() { return count_ > 0 ? entries_[--count_] : nullptr; }
  void clear() {
    entries_.clear();
    count_ = 0;
  }

 private:
  std::vector<ItemPtr> entries_;
  int32_t count_ = 0;
};

}  // namespace kel::tasks
