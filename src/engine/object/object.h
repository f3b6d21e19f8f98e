// The base of everything the engine owns, and `Ref<T>`, the weak handle other holders keep:
// a Ref reads as empty once its object is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

namespace detail {
// Shared between an object and every Ref to it; the object clears it when it dies.
struct Lifeline {
  Object* object = nullptr;
};
}  // namespace detail

class Object {
 public:
  explicit Object(std::string name = {});
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  int64_t instance_id() const { return id_; }
  // True once a destroy has been asked for (it takes effect at the end of the frame).
  bool destroy_pending() const { return destroy_pending_; }
  // The type's name as scripts and logs show it ("K4Engine.Entrance", "GameObject").
  virtual std::string type_name() const { return "Object"; }

  const std::shared_ptr<detail::Lifeline>& lifeline() const { return lifeline_; }

 protected:
  // Called by the owner right before deletion: every Ref reads empty from here on.
  void sever() { lifeline_->object = nullptr; }

 private:
  friend class Runtime;
  friend class GameObject;
  std::string name_;
  int64_t id_;
  bool destroy_pending_ = false;
  std::shared_ptr<detail::Lifeline> lifeline_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : ptr_(object) {
    if (object) life_ = object->lifeline();
  }
  Ref(T& object) : Ref(&object) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

  // The object, or nullptr once it is destroyed.
  T* get() const { return life_ && life_->object ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }
  void reset() {
    life_.reset();
    ptr_ = nullptr;
  }

 private:
  std::shared_ptr<detail::Lifeline> life_;
  T* ptr_ = nullptr;
};

}  // namespace engine
