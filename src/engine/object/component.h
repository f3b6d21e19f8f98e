// Components and behaviours: what game objects are made of. A Behaviour gets the frame
// callbacks (Awake, OnEnable, Start, Update, LateUpdate, OnGUI, OnDisable, OnDestroy, focus, quit)
// from the Runtime and can run routines.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/object/object.h"
#include "engine/object/routine.h"

namespace engine {

class GameObject;
class Transform;
class Runtime;

class Component : public Object {
 public:
  Component() = default;
  GameObject& gameObject() const { return *game_object_; }
  Transform& transform() const;
  Runtime& runtime() const;
  std::string type_name() const override { return "Component"; }

  template <class T>
  T* GetComponent() const;

 private:
  friend class GameObject;
  GameObject* game_object_ = nullptr;
};

class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  // Enabling or disabling runs OnEnable / OnDisable at once when the object is active.
  void set_enabled(bool enabled);
  bool isActiveAndEnabled() const;
  std::string type_name() const override { return "Behaviour"; }

  // Runs the routine's first step before returning; later steps once per frame after Update.
  // Returns an empty handle when the routine ended in its first step.
  RoutineHandle StartCoroutine(Routine routine);
  RoutineHandle StartCoroutine(std::shared_ptr<Enumerator> routine);
  void StopCoroutine(const RoutineHandle& routine);
  void StopAllCoroutines();

  // Lifecycle hooks, called by the engine.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnGUI() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}
  // A named message with one text argument (Runtime::SendMessage); true when this behaviour has
  // a receiver of that name.
  virtual bool OnMessage(std::string_view /*method*/, const std::string& /*text*/) { return false; }

 private:
  friend class Runtime;
  friend class GameObject;
  friend class RoutineScheduler;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;         // OnEnable ran and OnDisable has not
  int32_t active_slot_ = -1;  // index in the runtime's list of live behaviours
  int32_t routine_count_ = 0;
};

}  // namespace engine
