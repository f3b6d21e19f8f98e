/*
 * Keeps released ids in a vector for their order and in a set for lookup; Req and Rls change both
 * together.
 */
#include "util/id_factory.h"

#include "util/log.h"

uint32_t IDFactory::Req() {
  if (!m_Pool.empty()) {
    const uint32_t id = m_Pool.back();
    m_Pool.pop_back();
    m_InPool.erase(id);
    return id;
  }
  return ++m_IdSeed;
}

void IDFactory::Rls(uint32_t id) {
  if (!m_InPool.insert(id).second) {
    K4Engine::Log::E("释放ID: {0} 的时候检测池中已存在此id", id);
    return;
  }
  m_Pool.push_back(id);
}

void IDFactory::Clear() {
  m_IdSeed = m_InitSeed;
  m_Pool.clear();
  m_InPool.clear();
}
