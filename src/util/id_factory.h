// An allocator of unsigned 32-bit ids that hands released ids out again, newest first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

class IDFactory {
 public:
  explicit IDFactory(uint32_t seed = 0) : m_IdSeed(seed), m_InitSeed(seed) {}

  // The most recently released id, else one more than the last id issued (seed + 1 first).
  uint32_t Req();
  // Takes an id back; one already released is logged as an error and ignored.
  void Rls(uint32_t id);
  // Back to the start: the next Req() gives seed + 1 again.
  void Clear();

  uint32_t idSeed() const { return m_IdSeed; }
  size_t releasedCount() const { return m_Pool.size(); }

 private:
  uint32_t m_IdSeed;  // last id issued
  uint32_t m_InitSeed;
  std::vector<uint32_t> m_Pool;           // released ids, the newest at the back
  std::unordered_set<uint32_t> m_InPool;  // the same ids, for the double-release test
};
