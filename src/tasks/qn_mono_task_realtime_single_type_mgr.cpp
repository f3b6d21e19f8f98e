/*
 * Gives a task queue the engine's unscaled time as its clock.
 */
#include "tasks/qn_mono_task_realtime_single_type_mgr.h"

#include "engine/object/runtime.h"

namespace QNPackage {

// Uses the static reading because the virtual clock cannot be called before the base is built.
QNMonoTaskRealtimeSingleTypeMgr::QNMonoTaskRealtimeSingleTypeMgr(int32_t checkTimePerSec, int32_t checkAreaNodeSize)
    : _AQNMonoTaskSingleTypeMgr(checkTimePerSec, checkAreaNodeSize, realtimeNow()) {}

float QNMonoTaskRealtimeSingleTypeMgr::realtimeNow() {
  const engine::Runtime* rt = engine::Runtime::current();
  return rt ? static_cast<float>(rt->time().unscaledTime) : 0.0f;
}

}  // namespace QNPackage
