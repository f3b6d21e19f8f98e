/*
 * Delivers queued bodies through a shared hold taken for one call, so a task waiting for its frame
 * does not keep the client alive.
 */
#include "net/qn_basic_client_mes_deal_mono_task.h"

#include "net/qn_basic_client.h"
#include "tasks/qn_mono_task_mgr.h"

namespace QNPackage {

void QNBasicClientMesDealMonoTask::deal() {
  std::shared_ptr<_AQNBasicClient> client = _m_bcClient.lock();
  if (!client) return;
  client->_deliverReceived(_m_lRecMsgList, kMaxRoundsPerFrame);
  if (!client->isExit()) QNMonoTaskMgr::instance().addNextFrameTask(shared_from_this());
}

}  // namespace QNPackage
