/*
 * Hands received message bodies to the client once per frame, in batches popped into
 * _m_lRecMsgList, for as long as the client lives and has not exited.
 */
#include "net/basic_client_mes_deal_mono_task.h"

#include <exception>
#include <string>

#include "engine/log.h"
#include "net/basic_client.h"
#include "tasks/qn_mono_task_mgr.h"

namespace QNPackage {

void QNBasicClientMesDealMonoTask::deal() {
  std::shared_ptr<_AQNBasicClient> client = _m_bcClient.lock();
  if (!client) return;
  // Bodies wait until LoginSuc has run, so a script always hears of the login first.
  if (!client->_loginSucPending()) {
    for (int round = 0; round < kMaxRoundsPerFrame; ++round) {
      client->popRecMsg(&_m_lRecMsgList);
      if (_m_lRecMsgList.empty()) break;
      for (auto& body : _m_lRecMsgList) {
        // After an exit the rest of the batch is skipped, then cleared.
        if (client->isExit()) break;
        // Caught per body, so one failure does not lose the bodies behind it.
        try {
          client->receiveMes(std::move(body));
        } catch (const std::exception& e) {
          engine::log().error(std::string("receiveMes failed: ") + e.what());
        } catch (...) {
          engine::log().error("receiveMes failed with an unknown error");
        }
      }
      _m_lRecMsgList.clear();
    }
  }
  // Not queuing again is what ends the task.
  if (!client->isExit()) QNMonoTaskMgr::instance().addNextFrameTask(shared_from_this());
}

}  // namespace QNPackage
