#include "tasks/qn_common_action_task_cache.h"

namespace QNPackage {

namespace {
// Made during static initialisation, so the pool is warm before any thread asks.
[[maybe_unused]] QNCommonActionTaskCache& g_action_task_cache_made_at_start = QNCommonActionTaskCache::instance();
}  // namespace

QNCommonActionTaskCache::QNCommonActionTaskCache() : _AQNUnsafeThreadCacheController(64, 256, 1) {
  init(std::make_shared<QNCommonActionMonoTask>());
}

std::unique_ptr<QNCommonActionTaskCache>& QNCommonActionTaskCache::_g_instance() {
  static std::unique_ptr<QNCommonActionTaskCache> instance = std::make_unique<QNCommonActionTaskCache>();
  return instance;
}

QNCommonActionTaskCache& QNCommonActionTaskCache::instance() { return *_g_instance(); }

void QNCommonActionTaskCache::resetInstance() { _g_instance() = std::make_unique<QNCommonActionTaskCache>(); }

}  // namespace QNPackage
