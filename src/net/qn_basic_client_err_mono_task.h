// A main-thread task that calls one client callback without arguments (InitFail, ConnectFail,
// LoginFail).
#pragma once

#include <functional>

#include "tasks/qn_base_mono_task.h"

namespace QNPackage {

class QNBasicClientErrMonoTask : public _IQNBaseMonoTask {
 public:
  explicit QNBasicClientErrMonoTask(std::function<void()> _delegate) : _m_aDelegate(std::move(_delegate)) {}
  void deal() override {
    if (_m_aDelegate) _m_aDelegate();
  }

  std::function<void()> _m_aDelegate;
};

}  // namespace QNPackage
