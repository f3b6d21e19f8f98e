// The client's delivery task: once a frame, on the main thread, hands the frame bodies the
// connection thread queued to the client's receiveMes, in arrival order, then registers itself
// for the next frame until the client ends or goes away.
#pragma once

#include <memory>
#include <vector>

#include "net/qn_protocol_common.h"
#include "tasks/qn_base_mono_task.h"

namespace QNPackage {

class _AQNBasicClient;

class QNBasicClientMesDealMonoTask : public _IQNBaseMonoTask,
                                     public std::enable_shared_from_this<QNBasicClientMesDealMonoTask> {
 public:
  // Rounds of taking the queue within one frame; bodies arriving after the last round wait for
  // the next frame, so a peer that floods cannot hold the main thread in one frame.
  static constexpr int kMaxRoundsPerFrame = 4;

  explicit QNBasicClientMesDealMonoTask(std::weak_ptr<_AQNBasicClient> _client) : _m_bcClient(std::move(_client)) {}
  void deal() override;

  std::weak_ptr<_AQNBasicClient> _m_bcClient;
  std::vector<QNBasicProtocolPack::QNBytes> _m_lRecMsgList;
};

}  // namespace QNPackage
