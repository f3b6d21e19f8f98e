// A main-thread task that calls one client callback with a value (LoginSuc with the server's
// message, Disconnect with the reason).
#pragma once

#include <functional>

#include "tasks/qn_base_mono_task.h"

namespace QNPackage {

template <class T>
class QNBasicClientOBjDelegateMonoTask : public _IQNBaseMonoTask {
 public:
  QNBasicClientOBjDelegateMonoTask(std::function<void(T)> _delegate, T _obj)
      : _m_aDelegate(std::move(_delegate)), _m_obj(std::move(_obj)) {}
  void deal() override {
    if (_m_aDelegate) _m_aDelegate(_m_obj);
  }

  std::function<void(T)> _m_aDelegate;
  T _m_obj;
};

}  // namespace QNPackage
