#include "stage/stage.h"

#include "engine/object/runtime.h"
#include "engine/scene/scene_manager.h"
#include "util/log.h"

engine::Routine Stage::LoadRoutine(std::string sceneName, Stage* (*add)(engine::GameObject&)) {
  engine::Runtime* rt = engine::Runtime::current();
  if (!rt) co_return;

  if (engine::Ref<Stage> current = s_Current) {
    const std::string currentName = current->gameObject().name();
    current->UnInit();
    // A stage destroyed meanwhile has nothing more to tear down.
    while (current && !current->UnInitFinished()) co_yield engine::NextFrame{};
    K4Engine::Log::I("场景 {0} 卸载完毕.", currentName);
  }

  auto& scenes = engine::scene_manager(*rt);
  scenes.LoadScene("Empty");  // logged by the scene manager when missing
  const auto loading = scenes.LoadSceneAsync(sceneName);
  if (!loading) co_return;  // no such scene: logged by the scene manager
  while (!loading->isDone()) co_yield engine::NextFrame{};
  K4Engine::Log::I("场景 {0} 加载完毕.", sceneName);

  engine::GameObject& go = rt->CreateGameObject(sceneName);
  rt->DontDestroyOnLoad(go);
  engine::Ref<Stage> stage = add(go);
  stage->Init();
  while (stage && !stage->InitFinished()) co_yield engine::NextFrame{};
  if (!stage) co_return;
  s_Current = stage;
  K4Engine::Log::I("场景 {0} 初始化完毕.", sceneName);
}
