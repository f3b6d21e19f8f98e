// A read-only view of one table inside a FlatBuffers buffer that keeps the buffer alive: the
// motion controller holds its motion, clip and frame as these, so a clip still plays after its
// motion was replaced. Empty (false) stands for "none". Copying shares the bytes, never copies them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace kel::ascii {

using FlatBytes = std::vector<uint8_t>;

template <class T>
class FlatRef {
 public:
  FlatRef() = default;
  FlatRef(std::shared_ptr<const FlatBytes> bytes, const T* table)
      : bytes_(table ? std::move(bytes) : nullptr), table_(bytes_ ? table : nullptr) {}

  // A view of another table of the same buffer (nullptr gives an empty view).
  template <class U>
  FlatRef<U> child(const U* table) const {
    return FlatRef<U>(bytes_, table);
  }

  const T* get() const { return table_; }
  const T* operator->() const { return table_; }
  const T& operator*() const { return *table_; }
  explicit operator bool() const { return table_ != nullptr; }
  void reset() {
    bytes_.reset();
    table_ = nullptr;
  }
  const std::shared_ptr<const FlatBytes>& bytes() const { return bytes_; }

  // Points at `table`, a table of `owner`'s buffer; the reference count is left alone when this
  // view already shares that buffer (the controller fetches its frame this way every frame).
  template <class U>
  void point_into(const FlatRef<U>& owner, const T* table) {
    if (!table || !owner) {
      reset();
      return;
    }
    if (bytes_ != owner.bytes()) bytes_ = owner.bytes();
    table_ = table;
  }

 private:
  std::shared_ptr<const FlatBytes> bytes_;
  const T* table_ = nullptr;
};

}  // namespace kel::ascii
