// ASCII art for scripts: UI pictures (host.UIASCIIObject) with their motion controllers, the cell
// under a pointer (ScreenPointToCell) and the cell clicks of a picture (host.ASCIICellClick), the map descriptions
// (host.ASCIIScene.LoadSync(id), host.GridInfo) and the frame-event kinds (host.E_EventType). A Lua function given as a
// listener is the same listener each time it is given, so RemoveEventListener(name, f) removes what
// AddEventListener(name, f) added; a script error inside a listener is logged and the controller goes on.
#include <climits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "ascii/ascii_cell_click.h"
#include "ascii/ascii_motion_controller.h"
#include "ascii/ascii_renderer.h"
#include "ascii/ascii_scene.h"
#include "ascii/ui_ascii_object.h"
#include "engine/base/logger.h"
#include "engine/object/runtime.h"
#include "script/bindings/bindings_modules.h"
#include "script/bindings/event_handle.h"
#include "script/bindings/scene_arrays.h"
#include "script/bridge/bridge.h"

KEL_SCRIPT_VALUE_TYPE(GridInfo);

namespace kel::bindings {

std::vector<std::vector<int32_t>>& SceneObstacle::columns() const {
  if (!scene->obstacle) throw std::out_of_range("ASCIIScene.obstacle: the scene has no obstacle map any more");
  return *scene->obstacle;
}

std::vector<GridInfo>& SceneCells::items() const {
  if (!scene->ids) throw std::out_of_range("ASCIIScene.ids: the scene has no cells any more");
  return *scene->ids;
}

std::vector<int32_t>& SceneObstacleColumn::cells() const {
  if (!scene->obstacle || column >= scene->obstacle->size())
    throw std::out_of_range("ASCIIScene.obstacle: column " + std::to_string(column) + " is gone");
  return (*scene->obstacle)[column];
}

GridInfo& SceneCell::item() const {
  if (!scene->ids || index >= scene->ids->size())
    throw std::out_of_range("ASCIIScene.ids: cell " + std::to_string(index) + " is gone");
  return (*scene->ids)[index];
}

namespace {

using bridge::Binder;
using bridge::LuaFunction;
using EventListener = ASCIIMotionController::EventListener;
using MotionEndListener = ASCIIMotionController::MotionEndListener;

// The identity of a script function: its interpreter and the function value itself.
std::pair<const void*, uintptr_t> identity_of(lua_State* L, const LuaFunction& fn) {
  fn.push(L);
  const void* value = lua_topointer(L, -1);
  lua_pop(L, 1);
  return {fn.life(), reinterpret_cast<uintptr_t>(value)};
}

void log_listener_failure(const char* what, const std::exception& e) {
  engine::report_failure(std::string("ASCII ") + what + " listener failed: " + e.what());
}

EventListener event_listener(lua_State* L, const LuaFunction& fn) {
  if (fn.empty()) throw std::invalid_argument("a listener function is needed");
  const auto [receiver, handler] = identity_of(L, fn);
  return EventListener::WithIdentity(receiver, handler, [fn](E_EventType type, int32_t value) {
    try {
      fn.Call(static_cast<int32_t>(type), value);
    } catch (const std::exception& e) {
      log_listener_failure("event", e);
    }
  });
}

MotionEndListener end_listener(lua_State* L, const LuaFunction& fn) {
  if (fn.empty()) throw std::invalid_argument("a listener function is needed");
  const auto [receiver, handler] = identity_of(L, fn);
  return MotionEndListener::WithIdentity(receiver, handler, [fn] {
    try {
      fn.Call();
    } catch (const std::exception& e) {
      log_listener_failure("motion end", e);
    }
  });
}

void check_cell(const ASCIIRenderer& r, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= r.grid().columns() || y >= r.grid().rows()) {
    throw std::out_of_range("the cell (" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside the " +
                            std::to_string(r.grid().columns()) + " x " + std::to_string(r.grid().rows()) + " grid");
  }
}

template <class E>
void check_index(const std::vector<E>& v, int64_t i) {
  if (i < 0 || static_cast<uint64_t>(i) >= v.size()) {
    throw std::out_of_range("index " + std::to_string(i) + " outside 0.." + std::to_string(v.size()));
  }
}

void bind_controller(Binder& b) {
  using C = ASCIIMotionController;
  b.Class<C>("ASCIIMotionController")
      .constructor([] { return std::make_shared<C>(); })
      .method("Init", [](C& c, std::string_view name) { c.Init(name); })
      .method<&C::PlayWithIndex>("PlayWithIndex")
      .method<&C::PlayWithName>("PlayWithName")
      .method<&C::Hited>("Hited")
      .method<&C::SetPosition>("SetPosition")
      .method<&C::SetX>("SetX")
      .method<&C::SetY>("SetY")
      .method<&C::GetX>("GetX")
      .method<&C::GetY>("GetY")
      .property("Loop", &C::Loop, &C::SetLoop)
      .property("resName", [](const C& c) { return c.resName(); })
      .method("AddEventListener", [](C& c, LuaFunction fn, lua_State* L) { c.AddEventListener(event_listener(L, fn)); })
      .method("RemoveEventListener",
              [](C& c, LuaFunction fn, lua_State* L) { c.RemoveEventListener(event_listener(L, fn)); })
      .method("AddMotionEndListener",
              [](C& c, LuaFunction fn, lua_State* L) { c.AddMotionEndListener(end_listener(L, fn)); })
      .method("RemoveMotionEndListener",
              [](C& c, LuaFunction fn, lua_State* L) { c.RemoveMotionEndListener(end_listener(L, fn)); })
      .method<&C::RemoveAllListeners>("RemoveAllListeners")
      .method<&C::Dispose>("Dispose");
}

void bind_pictures(Binder& b) {
  b.Class<ASCIIRenderer, engine::Behaviour>("ASCIIRenderer")
      .property("xAmount", [](const ASCIIRenderer& r) { return r.xAmount; })
      .property("yAmount", [](const ASCIIRenderer& r) { return r.yAmount; })
      .property("tmp", [](const ASCIIRenderer& r) { return r.tmp.get(); })
      // Checked here: a script's cell outside the grid is an error, not a write past the template.
      .method("SetGridElement",
              [](ASCIIRenderer& r, int32_t x, int32_t y, int32_t val, int32_t c1, int32_t c2, int32_t c3, int32_t c4,
                 int32_t c5, int32_t c6) {
                check_cell(r, x, y);
                r.SetGridElement(x, y, val, c1, c2, c3, c4, c5, c6);
              })
      // local inside, column, row = renderer:ScreenPointToCell(eventData.position)
      .method("ScreenPointToCell", [](ASCIIRenderer& r, engine::Vector2 point) {
        int32_t column = 0, row = 0;
        const bool inside = r.ScreenPointToCell(point, column, row);
        return std::tuple<bool, int32_t, int32_t>(inside, column, row);
      });

  // cells.onCellClick:AddListener(function(cell) walk_to(cell.x, cell.y) end)
  b.Class<ASCIICellClick, engine::Behaviour>("ASCIICellClick").property("onCellClick", [](ASCIICellClick& c) {
    return EventHandle<engine::Vector2>(c, c.onCellClick());
  });

  using U = UIASCIIObject;
  b.Class<U, ASCIIRenderer>("UIASCIIObject")
      .property(
          "resName", [](const U& u) { return u.resName; },
          [](U& u, std::vector<std::string> names) { u.resName = std::move(names); })
      .field<&U::loop>("loop")
      .method("Load", [](U& u, std::string_view name) { return u.Load(name); })
      .method("UnLoad", [](U& u, std::string_view name) { u.UnLoad(name); })
      .method("PlayWithName",
              [](U& u, std::string_view rName, std::string_view motionName) { u.PlayWithName(rName, motionName); })
      .method("AddEventListener", [](U& u, std::string_view rName, LuaFunction fn,
                                     lua_State* L) { u.AddEventListener(rName, event_listener(L, fn)); })
      .method("RemoveEventListener", [](U& u, std::string_view rName, LuaFunction fn,
                                        lua_State* L) { u.RemoveEventListener(rName, event_listener(L, fn)); })
      .method("AddMotionEndListener", [](U& u, std::string_view rName, LuaFunction fn,
                                         lua_State* L) { u.AddMotionEndListener(rName, end_listener(L, fn)); })
      .method("RemoveMotionEndListener", [](U& u, std::string_view rName, LuaFunction fn,
                                            lua_State* L) { u.RemoveMotionEndListener(rName, end_listener(L, fn)); })
      .method("SetLoop", [](U& u, std::string_view rName, bool loop) { u.SetLoop(rName, loop); })
      .method("ClearAllListeners", [](U& u, std::string_view rName) { u.ClearAllListeners(rName); })
      .method("SetX", [](U& u, std::string_view rName, int32_t x) { u.SetX(rName, x); })
      .method("SetY", [](U& u, std::string_view rName, int32_t y) { u.SetY(rName, y); })
      .method("GetX", [](const U& u, std::string_view rName) { return u.GetX(rName); })
      .method("GetY", [](const U& u, std::string_view rName) { return u.GetY(rName); });
}

// The scene at stack index 1 (the object a property is read on), sharing its ownership.
std::shared_ptr<ASCIIScene> scene_of_self(lua_State* L, ASCIIScene& s) {
  const bridge::Box* box = bridge::to_box(L, 1);
  if (!box || !box->keep)
    throw std::logic_error("ASCIIScene: this scene's arrays cannot outlive it (not script-owned)");
  return std::shared_ptr<ASCIIScene>(box->keep, &s);
}

int32_t checked_cell(int64_t v) {
  if (v < INT32_MIN || v > INT32_MAX) throw std::out_of_range(std::to_string(v) + " is not a 32-bit integer");
  return static_cast<int32_t>(v);
}

void bind_scene_arrays(Binder& b) {
  b.Class<SceneObstacle>("ASCIIScene.ObstacleMap")
      .property("Length", [](const SceneObstacle& a) { return static_cast<int32_t>(a.columns().size()); })
      .indexer(
          [](const SceneObstacle& a, int64_t i) {
            check_index(a.columns(), i);
            return std::make_shared<SceneObstacleColumn>(SceneObstacleColumn{a.scene, static_cast<size_t>(i)});
          },
          [](SceneObstacle& a, int64_t i, std::vector<int32_t> column) {
            check_index(a.columns(), i);
            a.columns()[static_cast<size_t>(i)] = std::move(column);
          })
      .meta("__len", [](const SceneObstacle& a) { return static_cast<int32_t>(a.columns().size()); });
  b.Class<SceneObstacleColumn>("ASCIIScene.ObstacleColumn")
      .property("Length", [](const SceneObstacleColumn& c) { return static_cast<int32_t>(c.cells().size()); })
      .indexer(
          [](const SceneObstacleColumn& c, int64_t i) {
            check_index(c.cells(), i);
            return c.cells()[static_cast<size_t>(i)];
          },
          [](SceneObstacleColumn& c, int64_t i, int64_t v) {
            check_index(c.cells(), i);
            c.cells()[static_cast<size_t>(i)] = checked_cell(v);
          })
      .meta("__len", [](const SceneObstacleColumn& c) { return static_cast<int32_t>(c.cells().size()); });
  b.Class<SceneCells>("ASCIIScene.Cells")
      .property("Length", [](const SceneCells& a) { return static_cast<int32_t>(a.items().size()); })
      .indexer(
          [](const SceneCells& a, int64_t i) {
            check_index(a.items(), i);
            return std::make_shared<SceneCell>(SceneCell{a.scene, static_cast<size_t>(i)});
          },
          [](SceneCells& a, int64_t i, GridInfo v) {
            check_index(a.items(), i);
            a.items()[static_cast<size_t>(i)] = v;
          })
      .meta("__len", [](const SceneCells& a) { return static_cast<int32_t>(a.items().size()); });
  b.Class<SceneCell>("ASCIIScene.Cell")
      .property(
          "x", [](const SceneCell& c) { return c.item().x; }, [](SceneCell& c, int32_t v) { c.item().x = v; })
      .property(
          "y", [](const SceneCell& c) { return c.item().y; }, [](SceneCell& c, int32_t v) { c.item().y = v; })
      .property(
          "contentID", [](const SceneCell& c) { return c.item().contentID; },
          [](SceneCell& c, int32_t v) { c.item().contentID = v; })
      .property(
          "artIndex", [](const SceneCell& c) { return c.item().artIndex; },
          [](SceneCell& c, int32_t v) { c.item().artIndex = v; });
}

void bind_scenes(Binder& b) {
  b.Class<GridInfo>("GridInfo")
      .constructor([] { return GridInfo{}; })
      .field<&GridInfo::x>("x")
      .field<&GridInfo::y>("y")
      .field<&GridInfo::contentID>("contentID")
      .field<&GridInfo::artIndex>("artIndex");

  // Arrays of the scene's shapes, indexed from 0 with Length. Elements read as copies.
  using Cells = bridge::HostArray<GridInfo>;
  b.Class<Cells>("GridInfoArray")
      .property("Length", [](const Cells& a) { return static_cast<int32_t>(a.items.size()); })
      .indexer(
          [](const Cells& a, int64_t i) {
            check_index(a.items, i);
            return a.items[static_cast<size_t>(i)];
          },
          [](Cells& a, int64_t i, GridInfo v) {
            check_index(a.items, i);
            a.items[static_cast<size_t>(i)] = v;
          })
      .meta("__len", [](const Cells& a) { return static_cast<int32_t>(a.items.size()); });
  using Rows = bridge::HostArray<std::vector<int32_t>>;
  b.Class<Rows>("System.Int32ArrayArray")
      .property("Length", [](const Rows& a) { return static_cast<int32_t>(a.items.size()); })
      .indexer(
          [](const Rows& a, int64_t i) {
            check_index(a.items, i);
            return a.items[static_cast<size_t>(i)];
          },
          [](Rows& a, int64_t i, std::vector<int32_t> row) {
            check_index(a.items, i);
            a.items[static_cast<size_t>(i)] = std::move(row);
          })
      .meta("__len", [](const Rows& a) { return static_cast<int32_t>(a.items.size()); });

  bind_scene_arrays(b);

  // Members as the file gave them; "obstacle" and "ids" are nil when the file has none and
  // otherwise host arrays over the scene's own data (a write changes the scene).
  b.Class<ASCIIScene>("ASCIIScene")
      .function("LoadSync", [](int32_t id) { return ASCIIScene::LoadSync(id); })
      .field<&ASCIIScene::xAmount>("xAmount")
      .field<&ASCIIScene::yAmount>("yAmount")
      .property(
          "obstacle",
          [](ASCIIScene& s, lua_State* L) -> std::shared_ptr<SceneObstacle> {
            if (!s.obstacle) return nullptr;
            return std::make_shared<SceneObstacle>(SceneObstacle{scene_of_self(L, s)});
          },
          [](ASCIIScene& s, std::optional<std::vector<std::vector<int32_t>>> columns) {
            s.obstacle = std::move(columns);
          })
      .field<&ASCIIScene::bornX>("bornX")
      .field<&ASCIIScene::bornY>("bornY")
      .property(
          "ids",
          [](ASCIIScene& s, lua_State* L) -> std::shared_ptr<SceneCells> {
            if (!s.ids) return nullptr;
            return std::make_shared<SceneCells>(SceneCells{scene_of_self(L, s)});
          },
          [](ASCIIScene& s, std::optional<std::vector<GridInfo>> cells) { s.ids = std::move(cells); })
      .field<&ASCIIScene::eventCount>("eventCount");
}

}  // namespace

void BindAscii(bridge::Binder& b) {
  b.Enum<E_EventType>("E_EventType", {{"Hit", E_EventType::Hit}});
  bind_controller(b);
  bind_pictures(b);
  bind_scenes(b);
}

}  // namespace kel::bindings
