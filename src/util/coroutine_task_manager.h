// Named routines: tasks registered by name that can be started, paused, resumed and stopped by
// name, and that leave the registry when they end. All tasks run on the one task manager
// component, which survives scene loads.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/object/game_object.h"
#include "engine/object/object.h"
#include "engine/object/routine.h"
#include "util/singleton.h"

namespace K4Engine {

class CoroutineTaskManager : public MonoSingleton<CoroutineTaskManager> {
 public:
  static constexpr const char* kTypeName = "K4Engine.CoroutineTaskManager";

  class CoroutineTask : public std::enable_shared_from_this<CoroutineTask> {
   public:
    // The routine.
    std::shared_ptr<engine::Enumerator> m_IEnumerator;
    // The task's own completion step: true when the routine ran to its end, false when stopped.
    std::function<void(bool)> m_OnComplete;
    std::string Name;
    // Kept for the creator's use; the task manager's own object unless one was given.
    engine::Ref<engine::GameObject> BindObject;
    bool Running = false;
    bool Paused = false;
    bool IsDone = false;

    // Runs the routine on the task manager; its first step has run when this returns. Does
    // nothing on a task that is running or has ended.
    void Start();
    // Ends the task now: the completion step runs with false before this returns.
    void Stop();
    void Pause() { Paused = true; }
    void Resume() { Paused = false; }

   private:
    friend class CoroutineTaskManager;
    static engine::Routine Wrap(std::shared_ptr<CoroutineTask> self);
    // Runs the completion step once.
    void Complete(bool result);
    // The routine failed: the task ends without a report and leaves the registry.
    void Fail();
    bool completed_ = false;
  };

  // Tasks that have not ended, by name (compared exactly).
  static inline std::map<std::string, std::shared_ptr<CoroutineTask>> taskDict;

  // Registers a task under `key` and starts it when `autoStart` is set. When `key` is already
  // registered, the registered task is returned and the other arguments are not used.
  std::shared_ptr<CoroutineTask> NewTask(const std::string& key, std::shared_ptr<engine::Enumerator> e,
                                         std::function<void(bool)> callback = {},
                                         engine::GameObject* bindObject = nullptr, bool autoStart = true);
  std::shared_ptr<CoroutineTask> NewTask(const std::string& key, engine::Routine e,
                                         std::function<void(bool)> callback = {},
                                         engine::GameObject* bindObject = nullptr, bool autoStart = true);

  // By name; an unknown name is logged as an error and ignored.
  void StartTask(const std::string& key);
  void PauseTask(const std::string& key);
  void ResumeTask(const std::string& key);
  void Restart(const std::string& key);
  void Stop(const std::string& key, bool remove = true);
  // Stops every registered task (each reports false).
  void StopAll();

  // The tasks cannot run without this component: forget them (no report).
  void OnDestroy() override;
};

}  // namespace K4Engine
