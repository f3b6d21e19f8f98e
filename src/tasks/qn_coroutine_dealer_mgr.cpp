/*
 * Keeps routine requests in a list behind one mutex: callers of addCoroutine append at the back,
 * popCoroutineObj takes from the front and returns null once nothing waits.
 */
#include "tasks/qn_coroutine_dealer_mgr.h"

namespace QNPackage {

namespace {
[[maybe_unused]] QNCoroutineDealerMgr& g_coroutine_dealer_mgr_made_at_start = QNCoroutineDealerMgr::instance();
}  // namespace

std::unique_ptr<QNCoroutineDealerMgr>& QNCoroutineDealerMgr::_g_instance() {
  static std::unique_ptr<QNCoroutineDealerMgr> instance = std::make_unique<QNCoroutineDealerMgr>();
  return instance;
}

QNCoroutineDealerMgr& QNCoroutineDealerMgr::instance() { return *_g_instance(); }

void QNCoroutineDealerMgr::resetInstance() { _g_instance() = std::make_unique<QNCoroutineDealerMgr>(); }

void QNCoroutineDealerMgr::addCoroutine(std::shared_ptr<_IQNCoroutineDealer> _obj) {
  if (!_obj) return;
  std::lock_guard lock(_m_lock);
  _m_lCoroutineDealerList.push_back(std::move(_obj));
}

std::shared_ptr<_IQNCoroutineDealer> QNCoroutineDealerMgr::popCoroutineObj() {
  std::lock_guard lock(_m_lock);
  // Null can only mean an empty queue, since addCoroutine turns null requests away. Testing and
  // removing under one lock keeps two callers from getting the same request.
  if (_m_lCoroutineDealerList.empty()) return nullptr;
  // Moved out first, because pop_front destroys the node that holds it.
  std::shared_ptr<_IQNCoroutineDealer> first = std::move(_m_lCoroutineDealerList.front());
  _m_lCoroutineDealerList.pop_front();
  return first;
}

void QNCoroutineDealerMgr::clearAllCoroutineObj() {
  std::lock_guard lock(_m_lock);
  _m_lCoroutineDealerList.clear();
}

size_t QNCoroutineDealerMgr::pendingCount() const {
  std::lock_guard lock(_m_lock);
  return _m_lCoroutineDealerList.size();
}

}  // namespace QNPackage
