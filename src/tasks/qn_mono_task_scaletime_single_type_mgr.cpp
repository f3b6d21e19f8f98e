/*
 * Gives a task queue the engine's scaled time as its clock, with the reading at construction
 * passed to the base as the starting point.
 */
#include "tasks/qn_mono_task_scaletime_single_type_mgr.h"

#include "engine/object/runtime.h"

namespace QNPackage {

QNMonoTaskScaletimeSingleTypeMgr::QNMonoTaskScaletimeSingleTypeMgr(int32_t checkTimePerSec, int32_t checkAreaNodeSize)
    : _AQNMonoTaskSingleTypeMgr(checkTimePerSec, checkAreaNodeSize, scaletimeNow()) {}

float QNMonoTaskScaletimeSingleTypeMgr::scaletimeNow() {
  const engine::Runtime* rt = engine::Runtime::current();
  return rt ? static_cast<float>(rt->time().time) : 0.0f;
}

}  // namespace QNPackage
