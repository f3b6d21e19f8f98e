// The task manager: the one way to hand work to the main thread. Any thread registers tasks for
// the per-frame pass (normal and scaled-time queues), the late pass or the GUI pass, now, next
// frame or after a delay; the driver component (QNMonoTaskMono) runs the passes on the main
// thread. One instance per process, made at start-up and kept to the end.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "tasks/qn_base_mono_task.h"
#include "tasks/qn_delay_mono_task_info.h"
#include "tasks/qn_mono_task_realtime_single_type_mgr.h"
#include "tasks/qn_mono_task_scaletime_single_type_mgr.h"

namespace QNPackage {

class QNMonoTaskMgr {
 public:
  QNMonoTaskMgr();
  QNMonoTaskMgr(const QNMonoTaskMgr&) = delete;
  QNMonoTaskMgr& operator=(const QNMonoTaskMgr&) = delete;

  static QNMonoTaskMgr& instance();
  // Replaces the instance with an empty one whose clocks start now. For tests only: nothing may
  // use the old instance any more, and no other thread may be registering.
  static void resetInstance();

  // Registration, from any thread. A null task is ignored; a delay that is not positive (or not a
  // number) means no delay.
  void addMonoTask(QNMonoTaskPtr task);
  void addLaterMonoTask(QNMonoTaskPtr task);
  void addGuiMonoTask(QNMonoTaskPtr task);
  void addNextFrameTask(QNMonoTaskPtr task);
  void addNextFrameLaterTask(QNMonoTaskPtr task);
  void addGuiNextFrameTask(QNMonoTaskPtr task);
  void addMonoTask(QNMonoTaskPtr task, float delayTime);
  void addLaterMonoTask(QNMonoTaskPtr task, float delayTime);
  void addGuiMonoTask(QNMonoTaskPtr task, float delayTime);
  // Scaled game time; with no delay the task goes to the normal real-time queue.
  void addScaleTimeDelayMonoTask(QNMonoTaskPtr task, float delayTime);

  // The driver's side, main thread only.
  QNMonoTaskPtr popMonoTask();
  QNMonoTaskPtr popLaterMonoTask();
  QNMonoTaskPtr popScaletimeMonoTask();
  QNMonoTaskPtr popGuiMonoTask();
  void resetMonoTask();
  void resetLaterMonoTask();
  void resetScaletimeMonoTask();
  void resetGuiMonoTask();
  // Hand the pending delayed registrations to the queue's wheel, then queue the tasks now due.
  void dealTimerMonoTask();
  void dealTimerLaterMonoTask();
  void dealTimerGuiMonoTask();
  void dealScaleTimeTimerMonoTask();
  // Next-frame lists to their queues, cached delays to the frame-add lists.
  void swapNextFrameTask();
  void swapGuiNextFrameTask();

  // The queues, for diagnostics and tests.
  const _AQNMonoTaskSingleTypeMgr& monoTaskQueue() const { return _m_tmMonoTaskMgr; }
  const _AQNMonoTaskSingleTypeMgr& lateMonoTaskQueue() const { return _m_tmLateMonoTaskMgr; }
  const _AQNMonoTaskSingleTypeMgr& scaletimeMonoTaskQueue() const { return _m_tmScaletimeMonoTaskMgr; }
  const _AQNMonoTaskSingleTypeMgr& guiMonoTaskQueue() const { return _m_tmGuiMonoTaskMgr; }

 private:
  // A list of delayed registrations that any thread appends to, under its own lock.
  struct DelayCache {
    std::mutex lock;
    std::vector<QNDelayMonoTaskInfo> list;
  };

  static std::unique_ptr<QNMonoTaskMgr>& _g_instance();
  static void _addNextFrame(_AQNMonoTaskSingleTypeMgr& queue, std::vector<QNMonoTaskPtr>& list, QNMonoTaskPtr task);
  static void _addDelayed(DelayCache& cache, QNMonoTaskPtr task, float delayTime);
  static void _moveNextFrame(_AQNMonoTaskSingleTypeMgr& queue, std::vector<QNMonoTaskPtr>& list);
  static void _moveCache(DelayCache& cache, std::vector<QNDelayMonoTaskInfo>& frameAdd);
  static void _dealTimer(_AQNMonoTaskSingleTypeMgr& queue, std::vector<QNDelayMonoTaskInfo>& frameAdd);
  static void _addNow(_AQNMonoTaskSingleTypeMgr& queue, QNMonoTaskPtr task);
  static QNMonoTaskPtr _pop(_AQNMonoTaskSingleTypeMgr& queue);
  static void _reset(_AQNMonoTaskSingleTypeMgr& queue);

  QNMonoTaskRealtimeSingleTypeMgr _m_tmMonoTaskMgr;
  QNMonoTaskRealtimeSingleTypeMgr _m_tmLateMonoTaskMgr;
  QNMonoTaskScaletimeSingleTypeMgr _m_tmScaletimeMonoTaskMgr;
  std::vector<QNMonoTaskPtr> _m_lNextFrameMonoTaskList;       // under the normal queue's lock
  std::vector<QNMonoTaskPtr> _m_lNextFrameLaterMonoTaskList;  // under the later queue's lock
  QNMonoTaskRealtimeSingleTypeMgr _m_tmGuiMonoTaskMgr;
  std::vector<QNMonoTaskPtr> _m_lGuiNextFrameMonoTaskList;  // under the GUI queue's lock

  DelayCache _m_lCacheDelayTaskInfoList;
  std::vector<QNDelayMonoTaskInfo> _m_lFrameAddDelayTaskInfoList;  // main thread only, like the three below
  DelayCache _m_lCacheLaterDelayTaskInfoList;
  std::vector<QNDelayMonoTaskInfo> _m_lFrameAddLaterDelayTaskInfoList;
  DelayCache _m_lCacheGuiDelayTaskInfoList;
  std::vector<QNDelayMonoTaskInfo> _m_lFrameAddGuiDelayTaskInfoList;
  DelayCache _m_lCacheDelayScaleTimeTaskInfoList;
  std::vector<QNDelayMonoTaskInfo> _m_lFrameAddDelayScaleTimeTaskInfoList;
};

}  // namespace QNPackage
