// The base of scene stages: a component made after an engine scene has loaded, which initialises
// the scene's content over as many frames as it needs and tears it down again before the next
// scene. Stage::Load<T> runs that sequence as a named background routine of the task manager.
// Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"
#include "engine/object/routine.h"
#include "util/coroutine_task_manager.h"

class Stage : public engine::Behaviour {
 public:
  // Starts initialising; the stage sets InitFinished when it is done.
  virtual void Init() = 0;
  // Starts tearing down; the stage sets UnInitFinished when it is done.
  virtual void UnInit() = 0;

  bool InitFinished() const { return m_InitFinished; }
  bool UnInitFinished() const { return m_UnInitFinished; }
  // The stage now in force (none before the first load has finished, or once it was destroyed).
  static Stage* Current() { return s_Current.get(); }

  // Registers the loading routine for `sceneName` with stage type T as the task
  // sceneName + T's type name (a load already registered under that key is left to run) and
  // returns at once. The routine: the current stage's UnInit and its end; the scene "Empty" at
  // once, then `sceneName` in the background; a new surviving object named `sceneName` with a T
  // whose Init runs; once it has finished, it is Current.
  template <class T>
  static void Load(std::string_view sceneName) {
    const std::string name(sceneName);
    K4Engine::CoroutineTaskManager::Instance()->NewTask(name + T::kTypeName, LoadRoutine(name, &AddStage<T>), {},
                                                        nullptr, true);
  }
  // Forgets the current stage (tests).
  static void ResetForTests() { s_Current = nullptr; }

 protected:
  void SetInitFinished(bool value) { m_InitFinished = value; }
  void SetUnInitFinished(bool value) { m_UnInitFinished = value; }

 private:
  template <class T>
  static Stage* AddStage(engine::GameObject& go) {
    return &go.AddComponent<T>();
  }
  static engine::Routine LoadRoutine(std::string sceneName, Stage* (*add)(engine::GameObject&));

  bool m_InitFinished = false;
  bool m_UnInitFinished = false;
  static inline engine::Ref<Stage> s_Current;
};
