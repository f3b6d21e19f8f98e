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

engine::Runtime& runtime() {
  engine::Runtime* rt = engine::Runtime::current();
  if (!rt) throw std::runtime_error("no engine instance is running");
  return *rt;
}

// The text Lua's tostring gives for the value at `idx`.
std::string lua_text(lua_State* L, int idx) {
  size_t n = 0;
  const char* s = luaL_tolstring(L, idx, &n);
  std::string out(s, n);
  lua_pop(L, 1);
  return out;
}

// GetComponent(type): the first live component of the bound type (a class table such as
// host.engine.Transform, or its name), or nil.
Pushed get_component(const engine::GameObject& go, lua_State* L, int type_index) {
  const bridge::TypeInfo* want = bridge::class_type_at(L, type_index);
  if (!want && lua_type(L, type_index) == LUA_TSTRING) {
    if (bridge::Binder::push_existing_path(L, lua_tostring(L, type_index))) want = bridge::class_type_at(L, -1);
    lua_pop(L, 1);
  }
  if (!want) bridge::raise_type_error(L, type_index, "host class");
  for (const auto& c : go.components()) {
    if (c->destroy_pending()) continue;
    const engine::Component& component = *c;
    const bridge::TypeInfo* t = bridge::find_dynamic_type(typeid(component));
    if (bridge::derives_from(t, want)) {
      bridge::push_pointer<engine::Component>(L, c.get());
      return {1};
    }
  }
  lua_pushnil(L);
  return {1};
}

// AddComponent(type): a new component of a registered type (a class table such as host.AppMain,
// or its name "AppMain"); its Awake and OnEnable run before it is returned on an active object.
Pushed add_component(engine::GameObject& go, lua_State* L, int type_index) {
  std::string name;
  if (lua_type(L, type_index) == LUA_TSTRING) {
    name = lua_tostring(L, type_index);
  } else if (const bridge::TypeInfo* t = bridge::class_type_at(L, type_index)) {
    name = t->name;
  } else {
    bridge::raise_type_error(L, type_index, "host class or component type name");
  }
  const engine::ComponentType* type = engine::component_registry(go.runtime()).find(name);
  if (!type) throw std::invalid_argument("no component type '" + name + "' is registered");
  if (type->is_transform()) throw std::invalid_argument("a transform cannot be added: '" + name + "'");
  engine::Component& c = go.AddComponent(type->create());
  bridge::push_pointer<engine::Component>(L, &c);
  return {1};
}

std::string describe_vector2(const void* p) {
  auto* v = static_cast<const Vector2*>(p);
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", v->x, v->y);
  return buf;
}
std::string describe_vector3(const void* p) {
  auto* v = static_cast<const Vector3*>(p);
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v->x, v->y, v->z);
  return buf;
}

void bind_objects(Binder& b) {
  b.Class<engine::Object>("engine.Object")
      .property(
          "name", [](const engine::Object& o) { return o.name(); },
          [](engine::Object& o, std::string name) { o.set_name(std::move(name)); })
      .method("GetInstanceID", [](const engine::Object& o) { return o.instance_id(); })
      .function("Destroy",
                [](engine::Object* o, std::optional<double> delay) { runtime().Destroy(o, delay.value_or(0)); })
      .function("DestroyImmediate", [](engine::Object* o) { runtime().DestroyImmediate(o); })
      .function("DontDestroyOnLoad", [](engine::GameObject& go) { runtime().DontDestroyOnLoad(go); });

  b.Class<engine::GameObject, engine::Object>("engine.GameObject")
      .constructor([](std::optional<std::string> name) -> engine::GameObject* {
        return &runtime().CreateGameObject(name.value_or("New Game Object"));
      })
      .property("activeSelf", &engine::GameObject::activeSelf)
      .property("activeInHierarchy", &engine::GameObject::activeInHierarchy)
      .property("transform", [](const engine::GameObject& go) -> engine::Transform& { return go.transform(); })
      .method<&engine::GameObject::SetActive>("SetActive")
      .method("GetComponent", [](const engine::GameObject& go, lua_State* L) { return get_component(go, L, 2); })
      .method("AddComponent", [](engine::GameObject& go, lua_State* L) { return add_component(go, L, 2); });

  b.Class<engine::Component, engine::Object>("engine.Component")
      .property("gameObject", [](const engine::Component& c) -> engine::GameObject& { return c.gameObject(); })
      .property("transform", [](const engine::Component& c) -> engine::Transform& { return c.transform(); })
      .method("GetComponent",
              [](const engine::Component& c, lua_State* L) { return get_component(c.gameObject(), L, 2); });

  b.Class<engine::Transform, engine::Component>("engine.Transform")
      .property("parent", &engine::Transform::parent,
                [](engine::Transform& t, engine::Transform* p) { t.SetParent(p); })
      .property("childCount", &engine::Transform::childCount)
      .field<&engine::Transform::localPosition>("localPosition")
      .field<&engine::Transform::localScale>("localScale")
      .field<&engine::Transform::localEulerAngles>("localEulerAngles")
      .property("position", &engine::Transform::position, &engine::Transform::set_position)
      .method<&engine::Transform::SetParent>("SetParent")
      .method<&engine::Transform::GetChild>("GetChild")
      .method("Find", [](const engine::Transform& t, std::string_view path) { return t.Find(path); })
      .method<&engine::Transform::GetSiblingIndex>("GetSiblingIndex")
      .method<&engine::Transform::SetSiblingIndex>("SetSiblingIndex")
      .method<&engine::Transform::SetAsFirstSibling>("SetAsFirstSibling")
      .method<&engine::Transform::SetAsLastSibling>("SetAsLastSibling");

  b.Class<engine::Behaviour, engine::Component>("engine.Behaviour")
      .property("enabled", &engine::Behaviour::enabled, &engine::Behaviour::set_enabled)
      .property("isActiveAndEnabled", &engine::Behaviour::isActiveAndEnabled)
      .method("StartCoroutine",
              [](engine::Behaviour& b, std::shared_ptr<engine::Enumerator> routine) {
                if (!routine) throw std::invalid_argument("no routine given");
                return b.StartCoroutine(std::move(routine));
              })
      .method("StopCoroutine", [](engine::Behaviour& b, const engine::RoutineHandle& c) { b.StopCoroutine(c); })
      .method<&engine::Behaviour::StopAllCoroutines>("StopAllCoroutines");
}

void bind_values(Binder& b) {
  bridge::type_of<Vector2>().describe = &describe_vector2;
  b.Class<Vector2>("engine.Vector2")
      .constructor([](std::optional<float> x, std::optional<float> y) { return Vector2(x.value_or(0), y.value_or(0)); })
      .field<&Vector2::x>("x")
      .field<&Vector2::y>("y")
      .property("magnitude", &Vector2::magnitude)
      .meta("__add", [](const Vector2& a, const Vector2& c) { return a + c; })
      .meta("__sub", [](const Vector2& a, const Vector2& c) { return a - c; })
      .meta("__mul", [](const Vector2& a, float s) { return a * s; })
      .meta("__unm", [](const Vector2& a) { return a * -1.0f; })
      .constant("zero", Vector2(0, 0))
      .constant("one", Vector2(1, 1));

  bridge::type_of<Vector3>().describe = &describe_vector3;
  b.Class<Vector3>("engine.Vector3")
      .constructor([](std::optional<float> x, std::optional<float> y, std::optional<float> z) {
        return Vector3(x.value_or(0), y.value_or(0), z.value_or(0));
      })
      .field<&Vector3::x>("x")
      .field<&Vector3::y>("y")
      .field<&Vector3::z>("z")
      .meta("__add", [](const Vector3& a, const Vector3& c) { return a + c; })
      .meta("__sub", [](const Vector3& a, const Vector3& c) { return a - c; })
      .meta("__mul", [](const Vector3& a, float s) { return a * s; })
      .meta("__unm", [](const Vector3& a) { return a * -1.0f; })
      .constant("zero", Vector3(0, 0, 0))
      .constant("one", Vector3::one());

  b.Class<engine::Rect>("engine.Rect")
      .constructor([](float x, float y, float w, float h) {
        return engine::Rect{x, y, w, h};
      })
      .field<&engine::Rect::x>("x")
      .field<&engine::Rect::y>("y")
      .field<&engine::Rect::width>("width")
      .field<&engine::Rect::height>("height")
      .method("Contains", [](const engine::Rect& r, const Vector2& p) { return r.contains(p); });

  b.Class<engine::Color>("engine.Color")
      .constructor([](float r, float g, float bl, std::optional<float> a) {
        return engine::Color{r, g, bl, a.value_or(1)};
      })
      .field<&engine::Color::r>("r")
      .field<&engine::Color::g>("g")
      .field<&engine::Color::b>("b")
      .field<&engine::Color::a>("a");
}

void bind_frame(Binder& b) {
  b.Static("engine.Time")
      .static_property("time", [] { return runtime().time().time; })
      .static_property("deltaTime", [] { return runtime().time().deltaTime; })
      .static_property("unscaledTime", [] { return runtime().time().unscaledTime; })
      .static_property("unscaledDeltaTime", [] { return runtime().time().unscaledDeltaTime; })
      .static_property("realtimeSinceStartup", [] { return runtime().realtime_now(); })
      .static_property("frameCount", [] { return runtime().time().frameCount; })
      .static_property(
          "timeScale", [] { return runtime().time().timeScale; },
          [](double scale) { runtime().set_time_scale(scale); });

  using engine::KeyCode;
  b.Enum<KeyCode>("engine.KeyCode", {{"None", KeyCode::None},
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
    lua_State* L = b.state();
    for (int i = 0; i < 26; ++i) {
      const char name[2] = {static_cast<char>('A' + i), 0};
      lua_pushinteger(L, static_cast<int>(KeyCode::A) + i);
      lua_setfield(L, -2, name);
    }
    for (int i = 0; i < 10; ++i) {
      const std::string name = "Alpha" + std::to_string(i);
      lua_pushinteger(L, static_cast<int>(KeyCode::Alpha0) + i);
      lua_setfield(L, -2, name.c_str());
    }
    for (int i = 0; i < 12; ++i) {
      const std::string name = "F" + std::to_string(i + 1);
      lua_pushinteger(L, static_cast<int>(KeyCode::F1) + i);
      lua_setfield(L, -2, name.c_str());
    }
    lua_pop(L, 1);
  }

  b.Static("engine.Input")
      .function("GetKeyDown", [](KeyCode k) { return runtime().input().GetKeyDown(k); })
      .function("GetKeyUp", [](KeyCode k) { return runtime().input().GetKeyUp(k); })
      .function("GetKey", [](KeyCode k) { return runtime().input().GetKey(k); })
      .function("GetMouseButtonDown", [](int button) { return runtime().input().GetMouseButtonDown(button); })
      .function("GetMouseButtonUp", [](int button) { return runtime().input().GetMouseButtonUp(button); })
      .function("GetMouseButton", [](int button) { return runtime().input().GetMouseButton(button); })
      .static_property("mousePosition", [] { return runtime().input().mousePosition(); });

  b.Static("engine.Application")
      .static_property("dataPath", [] { return runtime().application().dataPath; })
      .static_property("streamingAssetsPath", [] { return runtime().application().streamingAssetsPath; })
      .static_property("persistentDataPath", [] { return runtime().application().persistentDataPath; })
      .static_property("platform", [] { return runtime().application().platform; })
      .static_property("isEditor", [] { return engine::Application::isEditor; })
      .static_property("isFocused", [] { return runtime().application().isFocused; })
      .static_property(
          "targetFrameRate", [] { return runtime().application().targetFrameRate; },
          [](int rate) { runtime().application().targetFrameRate = rate; })
      .function("Quit", [] { runtime().Quit(); });

  b.Static("engine.Debug")
      .function("Log", [](lua_State* L) { engine::log().info(lua_text(L, 1)); })
      .function("LogWarning", [](lua_State* L) { engine::log().warning(lua_text(L, 1)); })
      .function("LogError", [](lua_State* L) { engine::log().error(lua_text(L, 1)); })
      .function("DrawLine", [](engine::Vector3 start, engine::Vector3 end, std::optional<engine::Color> color,
                               std::optional<float> duration) {
        engine::Debug::DrawLine(start, end, color.value_or(engine::Color{1, 1, 1, 1}), duration.value_or(0));
      });
}

void bind_routines(Binder& b) {
  b.Class<engine::AsyncOperation>("engine.AsyncOperation")
      .property("isDone", &engine::AsyncOperation::isDone)
      .property("progress", &engine::AsyncOperation::progress);
  b.Class<engine::Enumerator>("engine.Enumerator")
      .method<&engine::Enumerator::MoveNext>("MoveNext")
      .property("Current", [](const engine::Enumerator& e, lua_State* L) {
        script::PushYieldValue(L, e.Current());
        return Pushed{1};
      });
  // Scripts know a started routine by the name they know from StartCoroutine: Coroutine.
  b.Class<engine::RoutineHandle>("engine.Coroutine").property("running", &engine::RoutineHandle::running);
}

void bind_resources(Binder& b) {
  b.Class<engine::Asset, engine::Object>("engine.Asset").property("path", &engine::Asset::path);
  b.Class<engine::TextAsset, engine::Asset>("engine.TextAsset")
      .property("text", [](const engine::TextAsset& t) { return t.text(); })
      .property("bytes", [](const engine::TextAsset& t) {
        return std::string_view(reinterpret_cast<const char*>(t.bytes().data()), t.bytes().size());
      });
  b.Class<engine::ResourceRequest, engine::AsyncOperation>("engine.ResourceRequest")
      .property("asset", &engine::ResourceRequest::asset);
  b.Static("engine.PlayerPrefs")
      .function("GetString",
                [](std::string_view key, std::optional<std::string> fallback) {
                  return engine::player_prefs(runtime()).GetString(key, fallback.value_or(""));
                })
      .function("GetInt",
                [](std::string_view key, std::optional<int> fallback) {
                  return engine::player_prefs(runtime()).GetInt(key, fallback.value_or(0));
                })
      .function("GetFloat",
                [](std::string_view key, std::optional<float> fallback) {
                  return engine::player_prefs(runtime()).GetFloat(key, fallback.value_or(0));
                })
      .function("SetString",
                [](std::string_view key, std::string_view v) { engine::player_prefs(runtime()).SetString(key, v); })
      .function("SetInt", [](std::string_view key, int v) { engine::player_prefs(runtime()).SetInt(key, v); })
      .function("SetFloat", [](std::string_view key, float v) { engine::player_prefs(runtime()).SetFloat(key, v); })
      .function("HasKey", [](std::string_view key) { return engine::player_prefs(runtime()).HasKey(key); })
      .function("DeleteKey", [](std::string_view key) { engine::player_prefs(runtime()).DeleteKey(key); })
      .function("DeleteAll", [] { engine::player_prefs(runtime()).DeleteAll(); })
      .function("Save", [] { return engine::player_prefs(runtime()).Save(); });
  b.Static("engine.Resources")
      .function("Load", [](std::string_view name) { return engine::resources(runtime()).Load(name); })
      .function("LoadAsync", [](std::string_view name) { return engine::resources(runtime()).LoadAsync(name); });
}

}  // namespace

void BindEngine(Binder& b) {
  bind_objects(b);
  bind_values(b);
  bind_frame(b);
  bind_routines(b);
  bind_resources(b);
}

}  // namespace kel::bindings
