// A delayed registration waiting to be handed to a queue's timing wheel.
#pragma once

#include "tasks/qn_base_mono_task.h"

namespace QNPackage {

struct QNDelayMonoTaskInfo {
  QNMonoTaskPtr task;
  float delayTime = 0;  // seconds, counted from the moment the wheel receives the task
};

}  // namespace QNPackage
