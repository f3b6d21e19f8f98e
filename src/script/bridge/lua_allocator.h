// The interpreter's memory allocator. The default one is the C heap; a failing allocator refuses
// requests on demand, so tests can walk a binding through every out-of-memory path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <lua.hpp>

namespace kel::bridge {

class LuaAllocator {
 public:
  virtual ~LuaAllocator() = default;
  // lua_Alloc semantics: nsize 0 frees; returns nullptr when the request is refused.
  virtual void* Allocate(void* ptr, size_t osize, size_t nsize) = 0;
  // The interpreter is about to close: its finalizers release host objects and must get the
  // memory to run.
  virtual void Closing() {}
  static void* Dispatch(void* ud, void* ptr, size_t osize, size_t nsize) {
    return static_cast<LuaAllocator*>(ud)->Allocate(ptr, osize, nsize);
  }
};

// Counts allocations and refuses them once armed: after `FailAfter(n)`, the n+1-th growing
// request and every later one fail until `Disarm()`. Frees and shrinks always succeed.
// `refused()` counts the refusals since the last FailAfter.
class FailingAllocator final : public LuaAllocator {
 public:
  void* Allocate(void* ptr, size_t osize, size_t nsize) override;
  void Closing() override { Disarm(); }
  void FailAfter(uint64_t allowed) {
    armed_ = true;
    allowed_ = allowed;
    refused_ = 0;
  }
  void Disarm() { armed_ = false; }
  uint64_t refused() const { return refused_; }
  size_t bytes_in_use() const { return in_use_; }

 private:
  bool armed_ = false;
  uint64_t allowed_ = std::numeric_limits<uint64_t>::max();
  uint64_t refused_ = 0;
  size_t in_use_ = 0;
};

}  // namespace kel::bridge
