// A task queue whose delays count scaled game time at the start of the frame: it stands still
// while the time scale is 0.
#pragma once

#include "tasks/qn_mono_task_single_type_mgr.h"

namespace QNPackage {

class QNMonoTaskScaletimeSingleTypeMgr final : public _AQNMonoTaskSingleTypeMgr {
 public:
  QNMonoTaskScaletimeSingleTypeMgr(int32_t checkTimePerSec, int32_t checkAreaNodeSize);

  // The clock reading: 0 while no engine instance exists.
  static float scaletimeNow();

 protected:
  float _getNowTime() const override { return scaletimeNow(); }
};

}  // namespace QNPackage
