// A task queue whose delays count real time: seconds since the engine started, read at the start
// of the frame, unaffected by the game's time scale.
#pragma once

#include "tasks/qn_mono_task_single_type_mgr.h"

namespace QNPackage {

class QNMonoTaskRealtimeSingleTypeMgr final : public _AQNMonoTaskSingleTypeMgr {
 public:
  QNMonoTaskRealtimeSingleTypeMgr(int32_t checkTimePerSec, int32_t checkAreaNodeSize);

  // The clock reading: 0 while no engine instance exists.
  static float realtimeNow();

 protected:
  float _getNowTime() const override { return realtimeNow(); }
};

}  // namespace QNPackage
