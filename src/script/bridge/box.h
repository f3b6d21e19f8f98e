// How host objects live inside Lua: a userdata "box" that names the object's bound type and
// holds it in one of four ways:
//   Ref      an engine object (engine::Object), held weakly like engine::Ref: using it after the
//            host destroyed it raises a script error naming the type;
//   Shared   a host object owned jointly with the host (std::shared_ptr);
//   Value    a small value copied into the box (vectors, colours, routine handles);
//   Process  an object that lives until the process ends (configuration, plain singletons).
#pragma once

#include <cstdint>
#include <lua.hpp>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/object/object.h"

namespace kel::bridge {

enum class Holder : uint8_t { Ref, Shared, Value, Process };

// One per C++ type, shared by every interpreter; filled when the type is bound.
struct TypeInfo {
  std::string name;                        // as scripts see it: "K4Engine.LuaManager", "engine.Vector2"
  const TypeInfo* base = nullptr;          // the bound base class, if any
  void* (*to_base)(void*) = nullptr;       // this type's pointer -> the base's pointer
  void (*destroy_value)(void*) = nullptr;  // Value holders
  bool (*equal_values)(const void*, const void*) = nullptr;
  std::string (*describe)(const void*) = nullptr;  // __tostring of values
  size_t value_size = 0;
  size_t value_align = 1;
};

template <class T>
TypeInfo& type_of() {
  static TypeInfo info;
  return info;
}

// Registers `info` as the script type of the dynamic C++ type `type` (for pushing a base pointer
// as the most derived bound type); looks one up.
void register_dynamic_type(const std::type_info& type, TypeInfo* info);
const TypeInfo* find_dynamic_type(const std::type_info& type);

inline constexpr uint64_t kBoxMagic = 0x21786f622d6c656bull;  // "kel-box!"

struct Box {
  uint64_t magic = kBoxMagic;
  const TypeInfo* type = nullptr;
  void* ptr = nullptr;  // the object, as a pointer to `type`'s C++ type
  Holder holder = Holder::Shared;
  std::shared_ptr<engine::detail::Lifeline> life;  // Ref holders
  std::shared_ptr<void> keep;                      // Shared holders
};

// The box at `idx`, or nullptr when the value is not a host object.
inline Box* to_box(lua_State* L, int idx) {
  if (lua_type(L, idx) != LUA_TUSERDATA) return nullptr;
  if (lua_rawlen(L, idx) < sizeof(Box)) return nullptr;
  auto* b = static_cast<Box*>(lua_touserdata(L, idx));
  return b->magic == kBoxMagic ? b : nullptr;
}

inline bool box_alive(const Box& b) { return b.holder != Holder::Ref || (b.life && b.life->object); }

// `b`'s object as a T*, walking up the bound base classes; nullptr when it is no T.
template <class T>
T* box_cast(const Box& b) {
  const TypeInfo* want = &type_of<T>();
  const TypeInfo* t = b.type;
  void* p = b.ptr;
  while (t != want) {
    if (!t || !t->base) return nullptr;
    p = t->to_base(p);
    t = t->base;
  }
  return static_cast<T*>(p);
}

// Opt-in markers, specialised next to the types (see the macros below).
template <class T>
inline constexpr bool is_value_type_v = false;
template <class T>
inline constexpr bool is_process_lifetime_v = false;

template <class T>
inline constexpr bool is_engine_object_v = std::is_base_of_v<engine::Object, T>;

// Pushes the metatable of `info`; raises a Lua error when the type is not bound in this state.
void push_metatable(lua_State* L, const TypeInfo& info, const char* cxx_name);

// Pushes a new box (its metatable set) and returns it; `extra` bytes follow for Value holders.
Box* new_box(lua_State* L, const TypeInfo& info, const char* cxx_name, size_t extra = 0, size_t align = 1);

// Object cache: one userdata per live host object, so identity and table keys work in scripts.
// Pushes the cached box for `key` and returns it, or pushes nothing and returns nullptr.
Box* cached_box(lua_State* L, const void* key);
void cache_box(lua_State* L, const void* key, int box_index);

// Raises "attempt to use a destroyed TYPE".
[[noreturn]] void raise_destroyed(lua_State* L, const Box& b);

}  // namespace kel::bridge

// Marks a small copyable type as crossing into scripts by value.
#define KEL_SCRIPT_VALUE_TYPE(T) \
  template <>                    \
  inline constexpr bool kel::bridge::is_value_type_v<T> = true
// Marks a type whose objects live until the process ends, so raw pointers to them may be pushed.
#define KEL_SCRIPT_PROCESS_LIFETIME(T) \
  template <>                          \
  inline constexpr bool kel::bridge::is_process_lifetime_v<T> = true
