// The two single-instance bases: `Singleton<T>` for plain managers (made on first use, kept to
// the end of the process) and `MonoSingleton<T>` for component managers, which live on their
// own object named after the type and survive scene loads.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/logger.h"
#include "engine/object/game_object.h"
#include "engine/object/runtime.h"

namespace kel::util {

// "K4Engine::LuaManager" -> "LuaManager": the object takes the type's own name.
std::string short_type_name(std::string_view full);

}  // namespace kel::util

namespace K4Engine {

template <class T>
class Singleton {
 public:
  static T* Instance() {
    if (!slot()) slot() = std::make_unique<T>();
    return slot().get();
  }
  // True when an instance exists (it is not made by asking).
  static bool HasInstance() { return slot() != nullptr; }
  // Finalises the instance; the next Instance() makes a new one. For tests and tear-down.
  static void DestroyInstance() { slot().reset(); }

 protected:
  Singleton() = default;

 private:
  static std::unique_ptr<T>& slot() {
    static std::unique_ptr<T> s_Instance;
    return s_Instance;
  }
};

template <class T>
class MonoSingleton : public engine::Behaviour {
 public:
  // The live instance; made when there is none (or it was destroyed). Stray components of the
  // type are destroyed first, so exactly one instance exists afterwards.
  static T* Instance() {
    if (IsValid()) return s_Instance.get();
    engine::Runtime* rt = engine::Runtime::current();
    if (!rt) {
      engine::log().error("MonoSingleton: no engine instance exists");
      return nullptr;
    }
    // Handles, not pointers: destroying one stray's object also destroys strays on the same
    // object or below it.
    std::vector<engine::Ref<engine::GameObject>> strays;
    for (T* stray : rt->FindObjectsOfType<T>()) strays.emplace_back(&stray->gameObject());
    for (const auto& stray : strays) {
      if (engine::GameObject* go = stray.get()) rt->DestroyImmediate(go);
    }
    engine::GameObject& go = rt->CreateGameObject(kel::util::short_type_name(T::kTypeName));
    rt->DontDestroyOnLoad(go);
    // Held before its creation step runs, so the step may already use Instance().
    auto made = std::make_unique<T>();
    T* instance = made.get();
    s_Instance = engine::Ref<T>(instance);
    go.AddComponent(std::move(made));
    return instance;
  }
  static bool IsValid() {
    T* t = s_Instance.get();
    return t != nullptr && !t->destroy_pending();
  }

  void Awake() override { Init(); }
  // The creation step, for derived classes to extend.
  virtual void Init() {}
  void OnDestroy() override {
    if (s_Instance.get() == static_cast<T*>(this)) s_Instance.reset();
  }
  std::string type_name() const override { return T::kTypeName; }

 protected:
  // True for the held instance (also inside its own OnDestroy), false for a stray.
  bool is_instance() const { return s_Instance.get() == static_cast<const T*>(this); }

 private:
  static inline engine::Ref<T> s_Instance;
};

}  // namespace K4Engine
