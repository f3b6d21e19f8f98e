// The queue of routine requests: any thread adds one, the routine driver (QNMonoCoroutineDealer)
// takes them in arrival order on the main thread. One instance per process.
#pragma once

#include <list>
#include <memory>
#include <mutex>

#include "tasks/qn_coroutine_dealer.h"

namespace QNPackage {

class QNCoroutineDealerMgr {
 public:
  static QNCoroutineDealerMgr& instance();
  // Replaces the instance with an empty one. For tests only, with no other thread using it.
  static void resetInstance();

  // Queues a request at the end; a null request is ignored.
  void addCoroutine(std::shared_ptr<_IQNCoroutineDealer> _obj);
  // The first request, removed; none when the queue is empty.
  std::shared_ptr<_IQNCoroutineDealer> popCoroutineObj();
  void clearAllCoroutineObj();
  size_t pendingCount() const;

 private:
  static std::unique_ptr<QNCoroutineDealerMgr>& _g_instance();

  mutable std::mutex _m_lock;
  std::list<std::shared_ptr<_IQNCoroutineDealer>> _m_lCoroutineDealerList;
};

}  // namespace QNPackage
