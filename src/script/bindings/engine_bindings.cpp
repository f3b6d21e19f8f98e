// Engine types for scripts, under host.engine: objects, game objects, components, behaviours and
// transforms; vectors, rectangles and colours; time, input, the application, the debug log and debug lines;
// async operations, routines and routine handles; built-in resources, text assets and stored
// preferences.
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/base/logger.h"
#include "engine/content/asset.h"
#include "engine/content/component_registry.h"
#include "engine/content/player_prefs.h"
#include "engine/content/resources.h"
#include "engine/object/async_operation.h"
#include "engine/object/debug_lines.h"
#include "engine/object/input.h"
#include "engine/object/runtime.h"
#include "engine/scene/component_types.h"
#include "script/bindings/bindings_modules.h"
#include "script/bridge/bridge.h"
#include "script/script_routine.h"

namespace kel::bindings {

namespace {

using bridge::Binder;
using bridge::Pushed;
using engine::Vector2;
using engine::Vector3;

// Looks the runtime up on every call and never keeps it, so a bound function acts on whichever
// runtime is current when the script calls it. The binding code below calls this only from inside
// its lambdas, so types can be bound while no runtime exists; the exception appears when a script
// uses such a function.
engine::Runtime& runtime() {
  engine::Runtime* rt = engine::Runtime::current();
  if (!rt) throw std::runtime_error("no engine instance is running");
  return *rt;
}

// The text Lua's tostring gives for the value at `idx`.
std::string lua_text(lua_State* L, int idx) {
  // Receives the length, so text with zero bytes in it is copied whole.
  size_t n = 0;
  // luaL_tolstring honours a value's __tostring and pushes its result as a new string on the
  // stack; the returned pointer refers to that string.
  const char* s = luaL_tolstring(L, idx, &n);
  // The copy has to be made before the pop, because once the string is off the stack Lua is free
  // to collect it and the pointer may no longer hold.
  std::string out(s, n);
  // Removes the string luaL_tolstring pushed, so the caller's stack is as it was.
  lua_pop(L, 1);
  return out;
}

// GetComponent(type): the first live component of the bound type (a class table such as
// host.engine.Transform, or its name), or nil.
Pushed get_component(const engine::GameObject& go, lua_State* L, int type_index) {
  // Tries the argument as a class table first; a null result leaves the string form below to be
  // tried.
  const bridge::TypeInfo* want = bridge::class_type_at(L, type_index);
  // lua_type is used instead of lua_isstring because the latter also accepts numbers, which are no
  // type names.
  if (!want && lua_type(L, type_index) == LUA_TSTRING) {
    // Resolves a name such as "engine.Transform" to its class table and then reads the type from
    // the top of the stack, where the lookup put it.
    if (bridge::Binder::push_existing_path(L, lua_tostring(L, type_index))) want = bridge::class_type_at(L, -1);
    // One pop serves both outcomes, so this relies on the lookup leaving exactly one value on the
    // stack, found or not.
    lua_pop(L, 1);
  }
  // Reached for an unknown name as well as for an argument of the wrong kind. The search below
  // needs a type to compare with, so this call must not return.
  if (!want) bridge::raise_type_error(L, type_index, "host class");
  // Components are tried in the order the object holds them, so with several matches the earliest
  // one wins.
  for (const auto& c : go.components()) {
    // A component marked for destruction can still be in the list; skipping it keeps a script from
    // being handed an object that is about to go.
    if (c->destroy_pending()) continue;
    const engine::Component& component = *c;
    // typeid applied to a reference to a polymorphic object gives its run-time class, so an image
    // held as a Component is looked up as an image and not as its base.
    const bridge::TypeInfo* t = bridge::find_dynamic_type(typeid(component));
    // Matches derived classes too: asking for engine.Behaviour returns the first behaviour of any
    // kind, for example an AudioSource that stands ahead of the others.
    if (bridge::derives_from(t, want)) {
      // Pushes a pointer to the component the object goes on holding; the 1 returned next is the
      // number of values left on the stack for the script.
      bridge::push_pointer<engine::Component>(L, c.get());
      return {1};
    }
  }
  // Having no match is a normal outcome and gives nil, unlike an unknown type, which is an error.
  lua_pushnil(L);
  return {1};
}

// AddComponent(type): a new component of a registered type (a class table such as host.AppMain,
// or its name "AppMain"); its Awake and OnEnable run before it is returned on an active object.
Pushed add_component(engine::GameObject& go, lua_State* L, int type_index) {
  // Both accepted forms are reduced to a name, because the component registry is searched by name.
  std::string name;
  if (lua_type(L, type_index) == LUA_TSTRING) {
    name = lua_tostring(L, type_index);
  } else if (const bridge::TypeInfo* t = bridge::class_type_at(L, type_index)) {
    // Uses the name the class was bound under, so the table form works only for a component
    // registered under that same name.
    name = t->name;
  } else {
    // Any other argument, such as a number or nil, ends here. Were this call to return, the search
    // below would run with an empty name.
    bridge::raise_type_error(L, type_index, "host class or component type name");
  }
  // Takes the registry of the object's own runtime, not that of the current one, so the new
  // component's type comes from the runtime the object belongs to.
  const engine::ComponentType* type = engine::component_registry(go.runtime()).find(name);
  // A class can be bound for scripts and still not be registered as a component; the message then
  // gives the name that was searched for.
  if (!type) throw std::invalid_argument("no component type '" + name + "' is registered");
  // Each game object already has its transform, which transform() returns by reference, so adding
  // a second one is refused before anything is created.
  if (type->is_transform()) throw std::invalid_argument("a transform cannot be added: '" + name + "'");
  // Creates the component and hands it straight to the object; the reference that comes back is
  // used only to push it to the script.
  engine::Component& c = go.AddComponent(type->create());
  bridge::push_pointer<engine::Component>(L, &c);
  return {1};
}

// Takes an untyped pointer because the describe hook has one signature for all types. It must
// point to a Vector2, which holds because the hook is set only on that type. Vector2(1.5, -2)
// gives "(1.50, -2.00)".
std::string describe_vector2(const void* p) {
  auto* v = static_cast<const Vector2*>(p);
  char buf[64];
  // snprintf never writes past the buffer and always ends the text with a zero; a result too long
  // for 64 bytes is cut short.
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", v->x, v->y);
  return buf;
}
// The three-component counterpart: Vector3(0, 1, 2.5) gives "(0.00, 1.00, 2.50)". Two decimals are
// for reading only, so 1.001 and 1.002 look the same; compare the components when the difference
// matters.
std::string describe_vector3(const void* p) {
  auto* v = static_cast<const Vector3*>(p);
  char buf[96];
  // The buffer is larger than for Vector2 because there is a third number to fit; longer text is
  // cut off here as well.
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v->x, v->y, v->z);
  return buf;
}

// Goes from base to derived: Object, GameObject, Component, Transform, Behaviour. Each class names
// as its base one that was bound earlier in this function, so the order has to be kept when a
// class is added.
void bind_objects(Binder& b) {
  // Destroy, DestroyImmediate and DontDestroyOnLoad are functions of the class and take the object
  // as an ordinary argument, not as self. The first two take a pointer and pass it to the runtime
  // unchecked; DontDestroyOnLoad takes a reference, so it needs an actual game object. A left-out
  // delay becomes 0, which means the end of the current frame.
  b.Class<engine::Object>("engine.Object",
                          "The base of every engine object: a name and an id; a destroyed object reads as nil.")
      .property(
          "name", "The object's name.", [](const engine::Object& o) { return o.name(); },
          [](engine::Object& o, std::string name) { o.set_name(std::move(name)); })
      .method("GetInstanceID", "The object's id, unique in the process.",
              [](const engine::Object& o) { return o.instance_id(); })
      .function("Destroy",
                {"Destroys an object at the end of the frame, or after delay seconds of game time.", "object, delay"},
                [](engine::Object* o, std::optional<double> delay) { runtime().Destroy(o, delay.value_or(0)); })
      .function("DestroyImmediate", {"Destroys an object now.", "object"},
                [](engine::Object* o) { runtime().DestroyImmediate(o); })
      .function("DontDestroyOnLoad", {"Keeps an object (and its children) across scene loads.", "gameObject"},
                [](engine::GameObject& go) { runtime().DontDestroyOnLoad(go); });

  // GetComponent and AddComponent take the raw Lua state because their argument may be a table or
  // a string. They read it at stack index 2, since index 1 holds the object the method is called
  // on.
  b.Class<engine::GameObject, engine::Object>("engine.GameObject",
                                              "An object of the scene: a transform, components and an active flag.")
      .constructor({"A new active object at the scene's root.", "name"},
                   [](std::optional<std::string> name) -> engine::GameObject* {
                     // The runtime creates the object and returns a reference; its address is
                     // passed on, so the script gets a handle to that object and not a copy.
                     // Without a name the object is called "New Game Object".
                     return &runtime().CreateGameObject(name.value_or("New Game Object"));
                   })
      .property("activeSelf", "Whether the object itself is active.", &engine::GameObject::activeSelf)
      .property("activeInHierarchy", "Whether the object and all its parents are active.",
                &engine::GameObject::activeInHierarchy)
      .property("transform", "The object's transform.",
                [](const engine::GameObject& go) -> engine::Transform& { return go.transform(); })
      .method<&engine::GameObject::SetActive>(
          "SetActive", {"Activates or deactivates the object (its components' OnEnable or OnDisable run).", "active"})
      .method("GetComponent",
              {"The first live component of a type (a class table such as host.engine.Image, or its name); nil when "
               "there is none.",
               "type: table|string", "engine.Component?"},
              [](const engine::GameObject& go, lua_State* L) { return get_component(go, L, 2); })
      .method("AddComponent",
              {"Adds a component of a registered type (a class table such as host.AppMain, or its name); its Awake and "
               "OnEnable run before it returns.",
               "type: table|string", "engine.Component"},
              [](engine::GameObject& go, lua_State* L) { return add_component(go, L, 2); });

  // GetComponent forwards to the game object, so asking a component gives the same answer as
  // asking its object, and the component itself can be the match. The type argument is at index 2
  // here too, because self is at index 1.
  b.Class<engine::Component, engine::Object>("engine.Component",
                                             "A part of an object: a behaviour, a transform, a graphic.")
      .property("gameObject", "The object it belongs to.",
                [](const engine::Component& c) -> engine::GameObject& { return c.gameObject(); })
      .property("transform", "Its object's transform.",
                [](const engine::Component& c) -> engine::Transform& { return c.transform(); })
      .method("GetComponent",
              {"The first live component of a type on the same object; nil when there is none.", "type: table|string",
               "engine.Component?"},
              [](const engine::Component& c, lua_State* L) { return get_component(c.gameObject(), L, 2); });

  // Assigning parent and calling SetParent end in the same engine function, so both behave alike;
  // nil arrives as a null pointer and moves the object to the root. The local position, scale and
  // angles are plain fields, while the world position goes through a getter and a setter.
  b.Class<engine::Transform, engine::Component>(
       "engine.Transform",
       "An object's place in the hierarchy: parent, children and local position, scale and rotation.")
      .property("parent", "The parent transform, or nil at the scene's root; assigning moves the object under another.",
                &engine::Transform::parent, [](engine::Transform& t, engine::Transform* p) { t.SetParent(p); })
      .property("childCount", "The number of children.", &engine::Transform::childCount)
      .field<&engine::Transform::localPosition>("localPosition", "The position relative to the parent.")
      .field<&engine::Transform::localScale>("localScale", "The scale relative to the parent.")
      .field<&engine::Transform::localEulerAngles>("localEulerAngles",
                                                   "The rotation relative to the parent, in degrees about x, y and z.")
      .property("position", "The position in the world.", &engine::Transform::position,
                &engine::Transform::set_position)
      .method<&engine::Transform::SetParent>(
          "SetParent", {"Moves the object under another parent (nil: the scene's root).", "parent"})
      .method<&engine::Transform::GetChild>("GetChild",
                                            {"The child at an index from 0; nil outside the children.", "index"})
      .method("Find", {"The descendant at a path of names (\"Canvas/Normal\"); nil when there is none.", "path"},
              [](const engine::Transform& t, std::string_view path) { return t.Find(path); })
      .method<&engine::Transform::GetSiblingIndex>("GetSiblingIndex",
                                                   "The position among the parent's children, from 0.")
      .method<&engine::Transform::SetSiblingIndex>(
          "SetSiblingIndex", {"Moves the object to a position among the parent's children.", "index"})
      .method<&engine::Transform::SetAsFirstSibling>("SetAsFirstSibling",
                                                     "Moves the object first among its siblings (drawn first).")
      .method<&engine::Transform::SetAsLastSibling>("SetAsLastSibling",
                                                    "Moves the object last among its siblings (drawn last).");

  // In the StartCoroutine and StopCoroutine lambdas, b is the behaviour and hides the binder of
  // the same name. StartCoroutine returns a handle, and that handle is what StopCoroutine expects,
  // so a script has to keep it if it wants to stop one routine and not all of them.
  b.Class<engine::Behaviour, engine::Component>("engine.Behaviour",
                                                "A component with an enabled flag, the frame hooks and routines.")
      .property("enabled", "Whether the behaviour is enabled.", &engine::Behaviour::enabled,
                &engine::Behaviour::set_enabled)
      .property("isActiveAndEnabled", "Whether the behaviour is enabled and its object active in the hierarchy.",
                &engine::Behaviour::isActiveAndEnabled)
      .method("StartCoroutine",
              {"Starts a routine (a Lua function, a coroutine or a host routine) on this behaviour; its first step "
               "runs before it returns.",
               "routine"},
              [](engine::Behaviour& b, std::shared_ptr<engine::Enumerator> routine) {
                // Refuses an empty routine with a clear message before the engine sees it.
                if (!routine) throw std::invalid_argument("no routine given");
                // Ownership of the routine is passed to the behaviour; the script is left with the
                // returned handle.
                return b.StartCoroutine(std::move(routine));
              })
      .method("StopCoroutine", {"Stops a routine started on this behaviour.", "coroutine"},
              [](engine::Behaviour& b, const engine::RoutineHandle& c) { b.StopCoroutine(c); })
      .method<&engine::Behaviour::StopAllCoroutines>("StopAllCoroutines",
                                                     "Stops every routine started on this behaviour.");
}

// These types are copied, so the operators take constant operands and return a new vector: after c
// = a + b, changing c.x leaves a and b alone.
void bind_values(Binder& b) {
  // Stored on the type's shared description, not in the interpreter, so binding again for a new
  // interpreter only writes the same function pointer once more.
  bridge::type_of<Vector2>().describe = &describe_vector2;
  // __mul expects the vector on the left and the number on the right, as in v * 2; negation is a
  // multiplication by -1. The constants zero and one are built once, at binding time.
  b.Class<Vector2>("engine.Vector2", "A 2D vector (copied by value).")
      .constructor({"A vector (x, y), both 0 by default.", "x, y"},
                   [](std::optional<float> x, std::optional<float> y) { return Vector2(x.value_or(0), y.value_or(0)); })
      .field<&Vector2::x>("x", "The x component.")
      .field<&Vector2::y>("y", "The y component.")
      .property("magnitude", "The length.", &Vector2::magnitude)
      .meta("__add", {"The sum of two vectors.", "a, b"}, [](const Vector2& a, const Vector2& c) { return a + c; })
      .meta("__sub", {"The difference of two vectors.", "a, b"},
            [](const Vector2& a, const Vector2& c) { return a - c; })
      .meta("__mul", {"The vector scaled by a number.", "a, scale"}, [](const Vector2& a, float s) { return a * s; })
      .meta("__unm", {"The vector reversed.", "a"}, [](const Vector2& a) { return a * -1.0f; })
      .constant("zero", "The vector (0, 0).", Vector2(0, 0))
      .constant("one", "The vector (1, 1).", Vector2(1, 1));

  bridge::type_of<Vector3>().describe = &describe_vector3;
  b.Class<Vector3>("engine.Vector3", "A 3D vector (copied by value).")
      .constructor({"A vector (x, y, z), all 0 by default.", "x, y, z"},
                   [](std::optional<float> x, std::optional<float> y, std::optional<float> z) {
                     // Missing components are filled with 0 from the end: Vector3(1) is (1, 0, 0)
                     // and Vector3() is (0, 0, 0).
                     return Vector3(x.value_or(0), y.value_or(0), z.value_or(0));
                   })
      .field<&Vector3::x>("x", "The x component.")
      .field<&Vector3::y>("y", "The y component.")
      .field<&Vector3::z>("z", "The z component.")
      .meta("__add", {"The sum of two vectors.", "a, b"}, [](const Vector3& a, const Vector3& c) { return a + c; })
      .meta("__sub", {"The difference of two vectors.", "a, b"},
            [](const Vector3& a, const Vector3& c) { return a - c; })
      .meta("__mul", {"The vector scaled by a number.", "a, scale"}, [](const Vector3& a, float s) { return a * s; })
      .meta("__unm", {"The vector reversed.", "a"}, [](const Vector3& a) { return a * -1.0f; })
      .constant("zero", "The vector (0, 0, 0).", Vector3(0, 0, 0))
      .constant("one", "The vector (1, 1, 1).", Vector3::one());

  // Unlike the vectors, the constructor has no defaults, so all four numbers must be given. y is
  // the bottom edge, so the top is y + height: a rectangle (10, 20, 100, 50) reaches from 20 up to
  // 70.
  b.Class<engine::Rect>("engine.Rect", "A rectangle: a corner, a width and a height (copied by value).")
      .constructor({"The rectangle at (x, y) of that width and height.", "x, y, width, height"},
                   [](float x, float y, float w, float h) {
                     return engine::Rect{x, y, w, h};
                   })
      .field<&engine::Rect::x>("x", "The left edge.")
      .field<&engine::Rect::y>("y", "The bottom edge.")
      .field<&engine::Rect::width>("width", "The width.")
      .field<&engine::Rect::height>("height", "The height.")
      .method("Contains", {"Whether a point lies inside.", "point"},
              [](const engine::Rect& r, const Vector2& p) { return r.contains(p); });

  b.Class<engine::Color>("engine.Color", "A colour with red, green, blue and alpha from 0 to 1 (copied by value).")
      .constructor({"The colour (r, g, b, a); alpha 1 by default.", "r, g, b, a"},
                   [](float r, float g, float bl, std::optional<float> a) {
                     // Only alpha may be left out, and 1 makes the colour opaque. The numbers are
                     // stored as given, with no clamping to the range 0 to 1 here.
                     return engine::Color{r, g, bl, a.value_or(1)};
                   })
      .field<&engine::Color::r>("r", "Red, 0 to 1.")
      .field<&engine::Color::g>("g", "Green, 0 to 1.")
      .field<&engine::Color::b>("b", "Blue, 0 to 1.")
      .field<&engine::Color::a>("a", "Alpha (opacity), 0 to 1.");
}

// Apart from the key codes, which are stored in a table at binding time, the entries here read
// live engine state at the moment of the call.
void bind_frame(Binder& b) {
  // timeScale is the only entry with a setter, and it goes through set_time_scale instead of
  // writing to the clock's field. The other values come from the clock object, except
  // realtimeSinceStartup, which is measured on each read and so can differ between two reads in
  // one frame.
  b.Static("engine.Time", "The frame clock: game time (scaled), real time and the frame counter.")
      .static_property("time", "Game time in seconds at the start of the frame (scaled).",
                       [] { return runtime().time().time; })
      .static_property("deltaTime", "Game seconds since the last frame.", [] { return runtime().time().deltaTime; })
      .static_property("unscaledTime", "Real seconds at the start of the frame (not scaled).",
                       [] { return runtime().time().unscaledTime; })
      .static_property("unscaledDeltaTime", "Real seconds since the last frame.",
                       [] { return runtime().time().unscaledDeltaTime; })
      .static_property("realtimeSinceStartup", "Real seconds since the start, read now.",
                       [] { return runtime().realtime_now(); })
      .static_property("frameCount", "The number of frames since the start.",
                       [] { return runtime().time().frameCount; })
      .static_property(
          "timeScale", "How fast game time runs (1 real time, 0 paused).", [] { return runtime().time().timeScale; },
          [](double scale) { runtime().set_time_scale(scale); });

  using engine::KeyCode;
  // Lists just the keys with names of their own; the block below adds letters, digits and function
  // keys. This call has to come first, because the block fetches the engine.KeyCode table by its
  // path.
  b.Enum<KeyCode>(
      "engine.KeyCode",
      "Key codes for Input.GetKey and its kin: letters A to Z, Alpha0 to Alpha9, F1 to F12 and the named keys.",
      {{"None", KeyCode::None},
       {"Backspace", KeyCode::Backspace},
       {"Tab", KeyCode::Tab},
       {"Return", KeyCode::Return},
       {"Escape", KeyCode::Escape},
       {"Space", KeyCode::Space},
       {"Delete", KeyCode::Delete},
       {"UpArrow", KeyCode::UpArrow},
       {"DownArrow", KeyCode::DownArrow},
       {"RightArrow", KeyCode::RightArrow},
       {"LeftArrow", KeyCode::LeftArrow},
       {"Insert", KeyCode::Insert},
       {"Home", KeyCode::Home},
       {"End", KeyCode::End},
       {"PageUp", KeyCode::PageUp},
       {"PageDown", KeyCode::PageDown}});
  {
    // Letters, digits and function keys follow their codes.
    bridge::Binder::push_path(b.state(), "engine.KeyCode");
    // From here the table is on top of the stack. Each loop pass pushes one number, which moves
    // the table to index -2, and lua_setfield takes the number off again, so every pass starts
    // with the table on top.
    lua_State* L = b.state();
    // Relies on the enum giving A to Z consecutive values: i = 0 stores "A" with the code of A,
    // and i = 25 stores "Z" with that code plus 25.
    for (int i = 0; i < 26; ++i) {
      // Builds a one-letter, zero-terminated string. It may live on the C++ stack, because Lua
      // keeps its own copy of the key.
      const char name[2] = {static_cast<char>('A' + i), 0};
      lua_pushinteger(L, static_cast<int>(KeyCode::A) + i);
      lua_setfield(L, -2, name);
    }
    // Alpha0 to Alpha9 must also be consecutive in the enum; i = 7 stores "Alpha7" with the value
    // Alpha0 + 7.
    for (int i = 0; i < 10; ++i) {
      const std::string name = "Alpha" + std::to_string(i);
      lua_pushinteger(L, static_cast<int>(KeyCode::Alpha0) + i);
      lua_setfield(L, -2, name.c_str());
    }
    // The name counts from 1 and the code offset from 0: i = 0 stores "F1" with the value of F1,
    // and i = 11 stores "F12" with F1 + 11.
    for (int i = 0; i < 12; ++i) {
      const std::string name = "F" + std::to_string(i + 1);
      lua_pushinteger(L, static_cast<int>(KeyCode::F1) + i);
      lua_setfield(L, -2, name.c_str());
    }
    // Takes the table off again, so the stack is left as it was before the block.
    lua_pop(L, 1);
  }

  // Each call asks the input object of the current runtime. Key functions take a KeyCode, whereas
  // button numbers are plain integers and go to the engine without a range check here.
  b.Static("engine.Input", "The keyboard and the pointer as this frame saw them.")
      .function("GetKeyDown", {"Whether the key went down this frame.", "key"},
                [](KeyCode k) { return runtime().input().GetKeyDown(k); })
      .function("GetKeyUp", {"Whether the key went up this frame.", "key"},
                [](KeyCode k) { return runtime().input().GetKeyUp(k); })
      .function("GetKey", {"Whether the key is held.", "key"}, [](KeyCode k) { return runtime().input().GetKey(k); })
      .function("GetMouseButtonDown",
                {"Whether the pointer button (0 left, 1 right, 2 middle) went down this frame.", "button"},
                [](int button) { return runtime().input().GetMouseButtonDown(button); })
      .function("GetMouseButtonUp", {"Whether the pointer button went up this frame.", "button"},
                [](int button) { return runtime().input().GetMouseButtonUp(button); })
      .function("GetMouseButton", {"Whether the pointer button is held.", "button"},
                [](int button) { return runtime().input().GetMouseButton(button); })
      .static_property("mousePosition", "The pointer's position in screen units.",
                       [] { return runtime().input().mousePosition(); });

  // Only targetFrameRate can be assigned, and the setter writes the number straight into the
  // field, without a check. isEditor is read from the class and not from a running instance, so it
  // is the one entry here that works when no runtime exists.
  b.Static("engine.Application", "The application: its paths, platform, focus, frame rate and quit.")
      .static_property("dataPath", "The package's folder.", [] { return runtime().application().dataPath; })
      .static_property("streamingAssetsPath", "The package's StreamingAssets folder.",
                       [] { return runtime().application().streamingAssetsPath; })
      .static_property("persistentDataPath",
                       "The folder for files the game writes (kel run --data, or the user's data folder).",
                       [] { return runtime().application().persistentDataPath; })
      .static_property("platform", "The platform's name.", [] { return runtime().application().platform; })
      .static_property("isEditor", "Always false: the host has no editor.",
                       [] { return engine::Application::isEditor; })
      .static_property("isFocused", "Whether the game has the focus.", [] { return runtime().application().isFocused; })
      .static_property(
          "targetFrameRate", "The frames per second the frame loop aims at.",
          [] { return runtime().application().targetFrameRate; },
          [](int rate) { runtime().application().targetFrameRate = rate; })
      .function("Quit", "Quits at the end of the frame.", [] { runtime().Quit(); });

  // The log functions take the Lua state so that a value of any type can be written, and read it
  // at index 1: these are plain functions without self, unlike the methods above that read index
  // 2. They do not go through runtime(), so that check does not apply to them.
  b.Static("engine.Debug", "The log and debug lines.")
      .function("Log", {"Writes a value (as tostring shows it) to the log as information.", "message: any"},
                [](lua_State* L) { engine::log().info(lua_text(L, 1)); })
      .function("LogWarning", {"Writes a value to the log as a warning.", "message: any"},
                [](lua_State* L) { engine::log().warning(lua_text(L, 1)); })
      .function("LogError", {"Writes a value to the log as an error.", "message: any"},
                [](lua_State* L) { engine::log().error(lua_text(L, 1)); })
      .function("DrawLine",
                {"Draws a line between two world points for duration seconds (one frame by default), when debug lines "
                 "are shown.",
                 "start, finish, color, duration"},
                [](engine::Vector3 start, engine::Vector3 end, std::optional<engine::Color> color,
                   std::optional<float> duration) {
                  // Without a colour the line is opaque white. A duration of 0 stands for the
                  // one-frame default, so a line that should stay for longer has to be drawn again
                  // each frame or be given a duration.
                  engine::Debug::DrawLine(start, end, color.value_or(engine::Color{1, 1, 1, 1}), duration.value_or(0));
                });
}

// Registers what a script meets when it waits for something: background operations, host routines
// and the handles of started routines.
void bind_routines(Binder& b) {
  // Has only getters, so a script can watch the work but not steer it. It is also the base that
  // engine.ResourceRequest is bound on later.
  b.Class<engine::AsyncOperation>("engine.AsyncOperation",
                                  "Work going on in the background (a scene or resource load), polled each frame.")
      .property("isDone", "Whether the work has ended.", &engine::AsyncOperation::isDone)
      .property("progress", "How far the work is, 0 to 1.", &engine::AsyncOperation::progress);
  // For a routine stepped by hand, the order is MoveNext first and then Current, which holds what
  // that step yielded; once MoveNext returns false there is no further step to read.
  b.Class<engine::Enumerator>("engine.Enumerator", "A host routine: steps with MoveNext, yields Current.")
      .method<&engine::Enumerator::MoveNext>("MoveNext", "Runs the routine's next step; false once it has ended.")
      .property(
          "Current",
          {"What the last step yielded: nil (the next frame), seconds to wait, or an async operation.", nullptr, "any"},
          [](const engine::Enumerator& e, lua_State* L) {
            // The value's Lua type depends on what was yielded, so it is pushed by hand. The count
            // of 1 returned below has to match: exactly one value must be on the stack, even when
            // it is nil.
            script::PushYieldValue(L, e.Current());
            return Pushed{1};
          });
  // Scripts know a started routine by the name they know from StartCoroutine: Coroutine.
  b.Class<engine::RoutineHandle>("engine.Coroutine", "A routine started on a behaviour.")
      .property("running", "Whether the routine is still running.", &engine::RoutineHandle::running);
}

// Depends on the functions before it: Asset is bound on engine.Object from bind_objects, and
// ResourceRequest on engine.AsyncOperation from bind_routines.
void bind_resources(Binder& b) {
  b.Class<engine::Asset, engine::Object>("engine.Asset", "An asset loaded from a bundle or the built-in resources.")
      .property("path", "Where it was loaded from.", &engine::Asset::path);
  // text and bytes offer the same asset in two forms; bytes suits binary content, because it is
  // passed on with its exact length.
  b.Class<engine::TextAsset, engine::Asset>("engine.TextAsset", "A text asset: .txt, .bytes, .json, .lua.txt.")
      .property("text", "The asset as text.", [](const engine::TextAsset& t) { return t.text(); })
      .property("bytes", "The asset's bytes, as a string.", [](const engine::TextAsset& t) {
        // The view carries an explicit size, so zero bytes inside the content do not end the
        // string early. The cast only changes how the bytes are typed; nothing is converted.
        return std::string_view(reinterpret_cast<const char*>(t.bytes().data()), t.bytes().size());
      });
  // Inherits isDone and progress, so a script can poll those, or yield the request in a routine,
  // and then read asset. A nil asset alone does not tell whether the load is still running; isDone
  // does.
  b.Class<engine::ResourceRequest, engine::AsyncOperation>("engine.ResourceRequest",
                                                           "A built-in resource loading in the background.")
      .property("asset", "The loaded asset once done, or nil.", &engine::ResourceRequest::asset);
  // Every call fetches the store of the current runtime anew. Values are kept by type, so a key is
  // best read with the getter that matches the setter it was stored with.
  b.Static("engine.PlayerPrefs", "Stored preferences: a JSON file in the data folder, written atomically.")
      .function("GetString", {"The text stored under a key, or fallback (\"\" by default).", "key, fallback"},
                [](std::string_view key, std::optional<std::string> fallback) {
                  // A missing key gives a text and not nil when no fallback is passed, so scripts
                  // can use the result without a nil check.
                  return engine::player_prefs(runtime()).GetString(key, fallback.value_or(""));
                })
      .function("GetInt", {"The integer stored under a key, or fallback (0 by default).", "key, fallback"},
                [](std::string_view key, std::optional<int> fallback) {
                  // The default 0 looks the same as a stored 0; pass another fallback such as -1,
                  // or ask HasKey, where the difference matters.
                  return engine::player_prefs(runtime()).GetInt(key, fallback.value_or(0));
                })
      .function("GetFloat", {"The number stored under a key, or fallback (0 by default).", "key, fallback"},
                [](std::string_view key, std::optional<float> fallback) {
                  return engine::player_prefs(runtime()).GetFloat(key, fallback.value_or(0));
                })
      .function("SetString", {"Stores a text under a key.", "key, value"},
                [](std::string_view key, std::string_view v) { engine::player_prefs(runtime()).SetString(key, v); })
      .function("SetInt", {"Stores an integer under a key.", "key, value"},
                [](std::string_view key, int v) { engine::player_prefs(runtime()).SetInt(key, v); })
      .function("SetFloat", {"Stores a number under a key.", "key, value"},
                [](std::string_view key, float v) { engine::player_prefs(runtime()).SetFloat(key, v); })
      .function("HasKey", {"Whether a key is stored.", "key"},
                [](std::string_view key) { return engine::player_prefs(runtime()).HasKey(key); })
      .function("DeleteKey", {"Removes a key.", "key"},
                [](std::string_view key) { engine::player_prefs(runtime()).DeleteKey(key); })
      .function("DeleteAll", "Removes every key.", [] { engine::player_prefs(runtime()).DeleteAll(); })
      .function("Save", "Writes the preferences to their file now; false when it cannot.",
                [] { return engine::player_prefs(runtime()).Save(); });
  // Load returns the asset itself, while LoadAsync returns at once with a request whose asset is
  // read later. Both look in the resources of the current runtime.
  b.Static("engine.Resources",
           "The built-in resources (the package's Resources folder), loaded by name without extension.")
      .function("Load", {"Loads a built-in resource (\"GameConfig\", \"UIRoot\"); nil when there is none.", "name"},
                [](std::string_view name) { return engine::resources(runtime()).Load(name); })
      .function("LoadAsync", {"Starts loading a built-in resource in the background.", "name"},
                [](std::string_view name) { return engine::resources(runtime()).LoadAsync(name); });
}

}  // namespace

// The groups run in an order that later ones rely on, and this module runs before all the others,
// since their classes build on the bases bound here.
void BindEngine(Binder& b) {
  // First, because the asset classes and the components of other modules are bound on Object and
  // Behaviour.
  bind_objects(b);
  bind_values(b);
  bind_frame(b);
  // Has to come before bind_resources, which names AsyncOperation as the base of ResourceRequest.
  bind_routines(b);
  bind_resources(b);
}

}  // namespace kel::bindings
