/*
 * Runs routines as named tasks and reports the end of a task at most once. NewTask registers a
 * task, Start gives the engine a Wrap coroutine, and Wrap steps the task's routine until it ends,
 * is stopped or throws. A normal end and a stop both pass through Complete to the step NewTask
 * installed, which frees the name and then calls the creator's callback. Fail frees the name
 * without that callback. The registry is static, so the free lookup helper and the tasks reach it
 * without a manager.
 */
#include "util/coroutine_task_manager.h"

#include <vector>

#include "util/log.h"

namespace K4Engine {

using CoroutineTask = CoroutineTaskManager::CoroutineTask;

namespace {
// Returns a shared handle, not a reference into the map, so the task outlives the erasing of its
// own entry while a caller such as Stop still uses it.
std::shared_ptr<CoroutineTask> find_task(const std::string& key) {
  auto it = CoroutineTaskManager::taskDict.find(key);
  return it == CoroutineTaskManager::taskDict.end() ? nullptr : it->second;
}
}  // namespace

void CoroutineTask::Start() {
  if (Running || IsDone) return;
  CoroutineTaskManager* manager = CoroutineTaskManager::Instance();
  if (!manager) return;  // no engine: Instance() has logged why
  // Must be set before StartCoroutine: the first step runs inside that call, and Wrap would leave
  // its loop at once if it saw false.
  Running = true;
  manager->StartCoroutine(Wrap(shared_from_this()));
}

void CoroutineTask::Stop() {
  // Wrap sees this only when it is next resumed, and then exits without stepping the routine
  // again. A task that was never started also reports false.
  Running = false;
  Complete(false);
}

void CoroutineTask::Complete(bool result) {
  // A task ends once: a stop after its end must not report again, nor unregister a newer task
  // that took the name meanwhile.
  if (completed_) return;
  // Set before the callback runs, so a Stop made from inside the callback returns without
  // reporting again.
  completed_ = true;
  if (m_OnComplete) m_OnComplete(result);
}

void CoroutineTask::Fail() {
  Running = false;
  if (completed_) return;
  completed_ = true;
  IsDone = true;
  auto it = CoroutineTaskManager::taskDict.find(Name);
  if (it != CoroutineTaskManager::taskDict.end() && it->second.get() == this) {
    // This drops the registry's share of the task; the handle held by Wrap keeps the object, and
    // so Name, alive for the log line.
    CoroutineTaskManager::taskDict.erase(it);
    K4Engine::Log::W("the task {0} failed in its routine; it ends without a report and its name is free again", Name);
  }
}

engine::Routine CoroutineTask::Wrap(std::shared_ptr<CoroutineTask> self) {
  while (self->Running) {
    // A paused task still wakes every frame, without advancing its routine, so that Resume or Stop
    // takes effect on the next wake-up.
    if (self->Paused) {
      co_yield engine::NextFrame{};
      continue;
    }
    // The local handle keeps the routine alive through MoveNext and Current even if the public
    // field is reassigned meanwhile.
    std::shared_ptr<engine::Enumerator> routine = self->m_IEnumerator;
    bool more = false;
    if (routine) {
      try {
        more = routine->MoveNext();
      } catch (...) {
        // The engine logs the failure and drops this wrapper; the task ends without a report,
        // but gives up its name, so a later NewTask with it makes a new task.
        self->Fail();
        throw;
      }
    }
    // A task without a routine also lands here and counts as having run to its end.
    if (!more) {
      self->Running = false;
      self->Complete(true);
      break;
    }
    co_yield routine->Current();
  }
}

std::shared_ptr<CoroutineTask> CoroutineTaskManager::NewTask(const std::string& key,
                                                             std::shared_ptr<engine::Enumerator> e,
                                                             std::function<void(bool)> callback,
                                                             engine::GameObject* bindObject, bool autoStart) {
  if (auto existing = find_task(key)) {
    Restart(key);
    return existing;
  }
  auto task = std::make_shared<CoroutineTask>();
  task->Name = key;
  task->m_IEnumerator = std::move(e);
  task->BindObject = engine::Ref<engine::GameObject>(bindObject ? bindObject : &gameObject());
  // The task owns the lambda, so capturing a shared handle would form a cycle and the task would
  // never be freed.
  std::weak_ptr<CoroutineTask> weak = task;
  task->m_OnComplete = [weak, key, callback = std::move(callback)](bool result) {
    if (auto self = weak.lock()) {
      // The task is marked done and its name freed before the callback, which can therefore call
      // NewTask with the same name and get a new task.
      self->IsDone = true;
      auto it = taskDict.find(key);
      if (it != taskDict.end() && it->second == self) taskDict.erase(it);
    }
    if (callback) callback(result);
  };
  // Registration comes before Start because a routine may end in its first step; the completion
  // step must then find the entry to erase it.
  taskDict[key] = task;
  if (autoStart) task->Start();
  return task;
}

std::shared_ptr<CoroutineTask> CoroutineTaskManager::NewTask(const std::string& key, engine::Routine e,
                                                             std::function<void(bool)> callback,
                                                             engine::GameObject* bindObject, bool autoStart) {
  return NewTask(key, std::make_shared<engine::Routine>(std::move(e)), std::move(callback), bindObject, autoStart);
}

void CoroutineTaskManager::StartTask(const std::string& key) {
  if (auto task = find_task(key)) {
    task->Start();
  } else {
    K4Engine::Log::E("要开始的任务不存在: {0}", key);
  }
}

void CoroutineTaskManager::PauseTask(const std::string& key) {
  if (auto task = find_task(key)) {
    task->Pause();
  } else {
    K4Engine::Log::E("要暂停的任务不存在: {0}", key);
  }
}

void CoroutineTaskManager::ResumeTask(const std::string& key) {
  if (auto task = find_task(key)) {
    task->Resume();
  } else {
    K4Engine::Log::E("要继续的任务不存在: {0}", key);
  }
}

void CoroutineTaskManager::Restart(const std::string& key) {
  if (!find_task(key)) K4Engine::Log::E("要重启的任务不存在: {0}", key);
}

void CoroutineTaskManager::Stop(const std::string& key, bool remove) {
  auto task = find_task(key);
  if (!task) {
    K4Engine::Log::E("要停止的任务不存在: {0}", key);
    return;
  }
  task->Stop();
  if (remove) {
    // The stopped task has unregistered itself; its callback may have registered a new task
    // under the same name, which stays.
    auto it = taskDict.find(key);
    if (it != taskDict.end() && it->second == task) taskDict.erase(it);
  }
}

void CoroutineTaskManager::StopAll() {
  // Each Stop erases from taskDict and its callback may add to it, which would upset a loop over
  // the map itself. Tasks added by callbacks are not in the snapshot and keep running.
  std::vector<std::shared_ptr<CoroutineTask>> snapshot;
  snapshot.reserve(taskDict.size());
  for (const auto& [key, task] : taskDict) snapshot.push_back(task);
  for (const auto& task : snapshot) task->Stop();
}

void CoroutineTaskManager::OnDestroy() {
  // Read before the base teardown, so nothing that call changes can affect the answer.
  const bool held = is_instance();
  MonoSingleton::OnDestroy();
  if (!held) return;  // a stray copy never ran tasks
  // Clearing the flag makes a wrapper that is resumed later leave its loop without calling
  // Complete.
  for (const auto& [key, task] : taskDict) task->Running = false;
  taskDict.clear();
}

}  // namespace K4Engine
