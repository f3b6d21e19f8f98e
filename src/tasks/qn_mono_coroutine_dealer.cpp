/*
 * Empties the request queue on each Update of the one enabled driver, including requests that are
 * added while the loop runs.
 */
#include "tasks/qn_mono_coroutine_dealer.h"

#include "tasks/qn_coroutine_dealer_mgr.h"
#include "util/log.h"

namespace QNPackage {

void QNMonoCoroutineDealer::Start() {
  if (_g_bIsMonoStarted) return;
  _g_bIsMonoStarted = true;
  _m_bIsEnable = true;
}

void QNMonoCoroutineDealer::Update() {
  if (!_m_bIsEnable) return;
  QNCoroutineDealerMgr& mgr = QNCoroutineDealerMgr::instance();
  while (std::shared_ptr<_IQNCoroutineDealer> dealer = mgr.popCoroutineObj()) {
    std::shared_ptr<engine::Enumerator> routine = dealer->dealCoroutine();
    if (!routine) {
      K4Engine::Log::W("QNMonoCoroutineDealer: a routine request gave no routine; nothing started");
      // A request without a routine is dropped, so it does not hold back the ones behind it.
      continue;
    }
    StartCoroutine(std::move(routine));
  }
}

}  // namespace QNPackage
