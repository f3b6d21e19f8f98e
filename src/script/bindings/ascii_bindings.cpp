// ASCII art for scripts: UI pictures (host.UIASCIIObject) with their motion controllers, the cell
// under a pointer (ScreenPointToCell), the map descriptions (host.ASCIIScene.LoadSync(id),
// host.GridInfo) and the frame-event kinds (host.E_EventType). A Lua function given as a listener is the same listener
// each time it is given, so RemoveEventListener(name, f) removes what AddEventListener(name, f) added; a script error
// inside a listener is logged and the controller goes on.
#include <climits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "ascii/ascii_motion_controller.h"
#include "ascii/ascii_renderer.h"
#include "ascii/ascii_scene.h"
#include "ascii/ui_ascii_object.h"
#include "engine/base/logger.h"
#include "engine/object/runtime.h"
#include "script/bindings/bindings_modules.h"
#include "script/bindings/scene_arrays.h"
#include "script/bridge/bridge.h"

// Registers the ASCII renderer, its motion controllers and the map descriptions with the Lua
// bridge, with BindAscii as the single entry point. Lua listeners are wrapped in native listeners
// that carry a comparable identity, so an add and a later remove can be matched. Scene arrays are
// handed out as small views that hold the scene and an index instead of a copy of the data. Every
// access through a view looks the data up again and throws when it is gone, and script indices are
// checked before an element is touched.
KEL_SCRIPT_VALUE_TYPE(GridInfo);

namespace kel::bindings {

// Looks the map up at each call and keeps no reference, because a script may set scene.obstacle to
// nil or to a new table while it still holds this view. The method is const yet returns a mutable
// reference: constness covers the view, not the scene behind it, so getters and setters share this
// one accessor.
std::vector<std::vector<int32_t>>& SceneObstacle::columns() const {
  if (!scene->obstacle) throw std::out_of_range("ASCIIScene.obstacle: the scene has no obstacle map any more");
  return *scene->obstacle;
}

// Same scheme as columns(), for the content cells. After a script assigns a new table to
// scene.ids, an older view shows the new cells; after it assigns nil, the view throws here.
std::vector<GridInfo>& SceneCells::items() const {
  if (!scene->ids) throw std::out_of_range("ASCIIScene.ids: the scene has no cells any more");
  return *scene->ids;
}

// The view stores a column number, not a pointer to the column, so replacing the whole map cannot
// leave it dangling. If a view on column 5 is held and a map of 3 columns is assigned, the next
// access throws; with 8 columns it shows the new column 5.
std::vector<int32_t>& SceneObstacleColumn::cells() const {
  // The presence test must come first, since the size of an absent map cannot be read.
  if (!scene->obstacle || column >= scene->obstacle->size())
    throw std::out_of_range("ASCIIScene.obstacle: column " + std::to_string(column) + " is gone");
  return (*scene->obstacle)[column];
}

// Finds the cell by position on each call. The returned reference is good only until the cell list
// is replaced, so callers use it within one expression and do not store it.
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
  // Two LuaFunction objects can stand for the same Lua function, so their own addresses say
  // nothing about sameness. The function value is pushed to read its address and popped again,
  // which leaves the Lua stack as it was.
  fn.push(L);
  const void* value = lua_topointer(L, -1);
  lua_pop(L, 1);
  // The pair is used only for comparing; the address is never turned back into a function. The
  // first half keeps functions of different interpreters apart.
  return {fn.life(), reinterpret_cast<uintptr_t>(value)};
}

// The `what` text ends up inside the message: "event" gives "ASCII event listener failed: ...",
// followed by the text of the exception.
void log_listener_failure(const char* what, const std::exception& e) {
  engine::report_failure(std::string("ASCII ") + what + " listener failed: " + e.what());
}

// Used for removing as well as for adding. Each call builds a new lambda, and lambdas cannot be
// compared, so the identity pair is what lets a listener built for removal match the one added
// earlier.
EventListener event_listener(lua_State* L, const LuaFunction& fn) {
  // Tested before identity_of, which needs a real function to take an address from. Removal goes
  // through the same test, so an empty function is an error there too.
  if (fn.empty()) throw std::invalid_argument("a listener function is needed");
  const auto [receiver, handler] = identity_of(L, fn);
  // The lambda captures its own copy of fn, because it runs long after the reference passed in
  // here has ended.
  return EventListener::WithIdentity(receiver, handler, [fn](E_EventType type, int32_t value) {
    try {
      // The kind goes to Lua as a plain integer, matching the listener signature given in the
      // method descriptions.
      fn.Call(static_cast<int32_t>(type), value);
    } catch (const std::exception& e) {
      // Caught inside the listener so that a script error does not unwind through the controller
      // code that is raising the event.
      log_listener_failure("event", e);
    }
  });
}

// Counterpart of event_listener for clip ends, where the Lua function gets no arguments. One Lua
// function may serve both uses: its identity pair is equal in both, but the two listener types
// keep the registrations apart.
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

// Throws unless the cell lies inside the renderer's current grid. Both limits are exclusive: on a
// grid of 40 x 20 the last cell is (39, 19), and (40, 0) or (0, 20) is refused.
void check_cell(const ASCIIRenderer& r, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= r.grid().columns() || y >= r.grid().rows()) {
    throw std::out_of_range("the cell (" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside the " +
                            std::to_string(r.grid().columns()) + " x " + std::to_string(r.grid().rows()) + " grid");
  }
}

// Guards the indexers below. The index stays 64 bits wide until it has been tested, so a large
// script number cannot be cut down to a valid one first. The negative test runs before the cast to
// unsigned.
template <class E>
void check_index(const std::vector<E>& v, int64_t i) {
  if (i < 0 || static_cast<uint64_t>(i) >= v.size()) {
    // With 3 elements, index 2 passes and index 3 gives "index 3 outside 0..3": the second number
    // is the size, so it is itself not a valid index. An empty array refuses every index.
    throw std::out_of_range("index " + std::to_string(i) + " outside 0.." + std::to_string(v.size()));
  }
}

// Members that fit the bridge as they are get bound by pointer; lambdas are used where an argument
// needs converting first. The listener lambdas also take the lua_State, which the bridge supplies:
// scripts pass only the function, as the descriptions show. Each add and its remove must use the
// same builder, or the identities would not match.
void bind_controller(Binder& b) {
  using C = ASCIIMotionController;
  b.Class<C>("ASCIIMotionController",
             "Plays the clips of one motion (an ASCII animation) frame by frame, with frame events, hit shakes and "
             "fake attacks.")
      .constructor("A controller with no motion loaded.", [] { return std::make_shared<C>(); })
      .method("Init",
              {"Loads the motion of that name (ascii/b_motions/NAME.bytes) and clears both listener lists; nothing "
               "plays when it cannot be loaded.",
               "name"},
              [](C& c, std::string_view name) { c.Init(name); })
      .method<&C::PlayWithIndex>(
          "PlayWithIndex",
          {"Plays the clip with that index from its first frame; an index outside the motion changes nothing.",
           "index"})
      .method<&C::PlayWithName>("PlayWithName", {"Plays the first clip of that name; without one, \"Atk\" starts a "
                                                 "fake attack and other names change nothing.",
                                                 "name"})
      .method<&C::Hited>("Hited", "Starts a hit shake: a few frames of sideways shaking and blinking.")
      .method<&C::SetPosition>("SetPosition", {"Moves the picture to that column and row.", "x, y"})
      .method<&C::SetX>("SetX", {"Moves the picture to that column.", "x"})
      .method<&C::SetY>("SetY", {"Moves the picture to that row.", "y"})
      .method<&C::GetX>("GetX", "The picture's column.")
      .method<&C::GetY>("GetY", "The picture's row.")
      .property("Loop", "Whether the clip starts again at its end instead of stopping on its last frame.", &C::Loop,
                &C::SetLoop)
      .property("resName", "The name of the loaded motion.", [](const C& c) { return c.resName(); })
      .method("AddEventListener",
              {"Adds a listener for the frame events: f(eventType, value), eventType an E_EventType; the same function "
               "is added once.",
               "listener: fun(eventType: integer, value: integer)"},
              [](C& c, LuaFunction fn, lua_State* L) { c.AddEventListener(event_listener(L, fn)); })
      .method("RemoveEventListener",
              {"Removes a frame-event listener added with AddEventListener.",
               "listener: fun(eventType: integer, value: integer)"},
              [](C& c, LuaFunction fn, lua_State* L) { c.RemoveEventListener(event_listener(L, fn)); })
      .method("AddMotionEndListener",
              {"Adds a listener called when a clip that does not loop has played its last frame; the same function is "
               "added once.",
               "listener: fun()"},
              [](C& c, LuaFunction fn, lua_State* L) { c.AddMotionEndListener(end_listener(L, fn)); })
      .method("RemoveMotionEndListener",
              {"Removes a clip-end listener added with AddMotionEndListener.", "listener: fun()"},
              [](C& c, LuaFunction fn, lua_State* L) { c.RemoveMotionEndListener(end_listener(L, fn)); })
      .method<&C::RemoveAllListeners>("RemoveAllListeners", "Removes every frame-event and clip-end listener.")
      .method<&C::Dispose>("Dispose", "Drops the motion, the clip and every listener; Init can load a motion again.");
}

// ASCIIRenderer is registered first because UIASCIIObject names it as its base. Neither class gets
// a constructor here, so scripts work with pictures they obtain elsewhere.
void bind_pictures(Binder& b) {
  b.Class<ASCIIRenderer, engine::Behaviour>(
       "ASCIIRenderer", "Draws the motion controllers it holds into its text label's grid of glyphs every frame.")
      .property("xAmount", "The grid's width in columns.", [](const ASCIIRenderer& r) { return r.xAmount; })
      .property("yAmount", "The grid's height in rows.", [](const ASCIIRenderer& r) { return r.yAmount; })
      .property("tmp", "The text label the grid is drawn into.", [](const ASCIIRenderer& r) { return r.tmp.get(); })
      // Checked here: a script's cell outside the grid is an error, not a write past the template.
      .method("SetGridElement",
              {"Sets the glyph (a character code) and the six colour indices of one cell; a cell outside the grid is "
               "an error.",
               "x, y, glyph, c1, c2, c3, c4, c5, c6"},
              [](ASCIIRenderer& r, int32_t x, int32_t y, int32_t val, int32_t c1, int32_t c2, int32_t c3, int32_t c4,
                 int32_t c5, int32_t c6) {
                // Throws before anything is written, so a refused call leaves the grid unchanged.
                check_cell(r, x, y);
                r.SetGridElement(x, y, val, c1, c2, c3, c4, c5, c6);
              })
      // local inside, column, row = renderer:ScreenPointToCell(eventData.position)
      .method("ScreenPointToCell",
              {"The grid cell under a screen point: whether it is inside the grid, then its column and row.", "point"},
              [](ASCIIRenderer& r, engine::Vector2 point) {
                // Set to zero so that the returned numbers are defined even if the call leaves
                // them unwritten for a point outside the grid.
                int32_t column = 0, row = 0;
                // Kept as a statement of its own: the call fills column and row by reference, and
                // inside the tuple's argument list they could be read before the call had run.
                const bool inside = r.ScreenPointToCell(point, column, row);
                return std::tuple<bool, int32_t, int32_t>(inside, column, row);
              });

  using U = UIASCIIObject;
  // Most methods here take a motion name and leave finding the controller to the picture. Load
  // also returns the controller, so a script can keep it and use the ASCIIMotionController methods
  // on it without a lookup by name.
  b.Class<U, ASCIIRenderer>(
       "UIASCIIObject",
       "An ASCII picture in a panel: plays named motions into its grid, each through its own controller.")
      .property(
          "resName", "The motions loaded when the picture starts (names under ascii/b_motions).",
          [](const U& u) { return u.resName; },
          [](U& u, std::vector<std::string> names) { u.resName = std::move(names); })
      .field<&U::loop>("loop", "Whether the motions loaded at start loop.")
      .method("Load",
              {"Loads a motion into a new controller playing its first clip, drawn above the others; returns the "
               "controller.",
               "name"},
              [](U& u, std::string_view name) { return u.Load(name); })
      .method("UnLoad", {"Removes the last controller of that motion (it is not disposed).", "name"},
              [](U& u, std::string_view name) { u.UnLoad(name); })
      .method("PlayWithName", {"Plays a clip of the controller of a loaded motion.", "name, motionName"},
              [](U& u, std::string_view rName, std::string_view motionName) { u.PlayWithName(rName, motionName); })
      .method("AddEventListener",
              {"Adds a frame-event listener, f(eventType, value), to the controller of a loaded motion.",
               "name: string, listener: fun(eventType: integer, value: integer)"},
              [](U& u, std::string_view rName, LuaFunction fn, lua_State* L) {
                // Built by the same function as for a controller's own AddEventListener, so a Lua
                // function has the same identity whichever of the two ways it is registered.
                u.AddEventListener(rName, event_listener(L, fn));
              })
      .method("RemoveEventListener",
              {"Removes a frame-event listener from the controller of a loaded motion.",
               "name: string, listener: fun(eventType: integer, value: integer)"},
              [](U& u, std::string_view rName, LuaFunction fn, lua_State* L) {
                // This listener is made for its identity; matching it against the registered one
                // does not depend on its lambda.
                u.RemoveEventListener(rName, event_listener(L, fn));
              })
      .method("AddMotionEndListener",
              {"Adds a clip-end listener, f(), to the controller of a loaded motion.", "name: string, listener: fun()"},
              [](U& u, std::string_view rName, LuaFunction fn, lua_State* L) {
                u.AddMotionEndListener(rName, end_listener(L, fn));
              })
      .method("RemoveMotionEndListener",
              {"Removes a clip-end listener from the controller of a loaded motion.", "name: string, listener: fun()"},
              [](U& u, std::string_view rName, LuaFunction fn, lua_State* L) {
                u.RemoveMotionEndListener(rName, end_listener(L, fn));
              })
      .method("SetLoop", {"Sets whether the clips of a loaded motion loop.", "name, loop"},
              [](U& u, std::string_view rName, bool loop) { u.SetLoop(rName, loop); })
      .method("ClearAllListeners", {"Removes every listener of the controller of a loaded motion.", "name"},
              [](U& u, std::string_view rName) { u.ClearAllListeners(rName); })
      .method("SetX", {"Moves a loaded motion to that column.", "name, x"},
              [](U& u, std::string_view rName, int32_t x) { u.SetX(rName, x); })
      .method("SetY", {"Moves a loaded motion to that row.", "name, y"},
              [](U& u, std::string_view rName, int32_t y) { u.SetY(rName, y); })
      .method("GetX", {"The column of a loaded motion; 0 when none has that name.", "name"},
              [](const U& u, std::string_view rName) { return u.GetX(rName); })
      .method("GetY", {"The row of a loaded motion; 0 when none has that name.", "name"},
              [](const U& u, std::string_view rName) { return u.GetY(rName); });
}

// The scene at stack index 1 (the object a property is read on), sharing its ownership.
std::shared_ptr<ASCIIScene> scene_of_self(lua_State* L, ASCIIScene& s) {
  // Index 1 holds the object only while a property getter runs, so call this from a getter that
  // takes the lua_State, before anything disturbs the bottom of the stack.
  const bridge::Box* box = bridge::to_box(L, 1);
  // Without an owner to share, a view could be left pointing at a destroyed scene, so handing one
  // out is refused.
  if (!box || !box->keep)
    throw std::logic_error("ASCIIScene: this scene's arrays cannot outlive it (not script-owned)");
  // The aliasing constructor shares the owner's reference count but points at the scene itself. A
  // script may therefore write `local o = host.ASCIIScene.LoadSync(1).obstacle` and drop the
  // scene: the view keeps it alive.
  return std::shared_ptr<ASCIIScene>(box->keep, &s);
}

// Narrows a script integer without wrapping. 2147483647 passes, while 2147483648 throws; a bare
// cast would store it as -2147483648.
int32_t checked_cell(int64_t v) {
  if (v < INT32_MIN || v > INT32_MAX) throw std::out_of_range(std::to_string(v) + " is not a 32-bit integer");
  return static_cast<int32_t>(v);
}

// Nested access works through a chain of views. In `scene.obstacle[3][2] = 1` the property gives a
// SceneObstacle, [3] gives a SceneObstacleColumn, and the last assignment writes into the vector
// owned by the scene. `scene.ids[0].x = 4` goes the same way through SceneCells and SceneCell.
void bind_scene_arrays(Binder& b) {
  b.Class<SceneObstacle>(
       "ASCIIScene.ObstacleMap",
       "A scene's obstacle grid as columns, indexed from 0, over the scene's own data: a write changes the scene.")
      .property("Length", "The number of columns.",
                [](const SceneObstacle& a) { return static_cast<int32_t>(a.columns().size()); })
      .indexer(
          "The column at an index from 0, over the scene's data; assigning a table of integers replaces it; an index "
          "outside is an error.",
          [](const SceneObstacle& a, int64_t i) {
            // Two things can fail here: columns() throws when the map is gone, and check_index
            // when the column does not exist.
            check_index(a.columns(), i);
            // A view is returned, not the vector, because a write to a copied column would never
            // reach the scene.
            return std::make_shared<SceneObstacleColumn>(SceneObstacleColumn{a.scene, static_cast<size_t>(i)});
          },
          [](SceneObstacle& a, int64_t i, std::vector<int32_t> column) {
            check_index(a.columns(), i);
            // Views already taken on this column show the new content, since they hold the
            // column's number. The number of columns stays the same.
            a.columns()[static_cast<size_t>(i)] = std::move(column);
          })
      .meta("__len", "The number of columns (#array).",
            [](const SceneObstacle& a) { return static_cast<int32_t>(a.columns().size()); });
  // Its indexer is the second step of obstacle[column][row], and the only place where single
  // obstacle values are read and written.
  b.Class<SceneObstacleColumn>("ASCIIScene.ObstacleColumn",
                               "One column of a scene's obstacle grid, indexed from 0, over the scene's own data.")
      .property("Length", "The number of cells.",
                [](const SceneObstacleColumn& c) { return static_cast<int32_t>(c.cells().size()); })
      .indexer(
          "The obstacle value at an index from 0; assigning a 32-bit integer changes the scene; an index outside is an "
          "error.",
          [](const SceneObstacleColumn& c, int64_t i) {
            // cells() first confirms that the column still exists; the row index is then checked
            // against that column's own length.
            check_index(c.cells(), i);
            return c.cells()[static_cast<size_t>(i)];
          },
          [](SceneObstacleColumn& c, int64_t i, int64_t v) {
            check_index(c.cells(), i);
            // The value is range-checked before the assignment takes place, so a refused number
            // leaves the old one in the cell.
            c.cells()[static_cast<size_t>(i)] = checked_cell(v);
          })
      .meta("__len", "The number of cells (#array).",
            [](const SceneObstacleColumn& c) { return static_cast<int32_t>(c.cells().size()); });
  b.Class<SceneCells>("ASCIIScene.Cells",
                      "A scene's content cells, indexed from 0, over the scene's own data: a write changes the scene.")
      .property("Length", "The number of cells.",
                [](const SceneCells& a) { return static_cast<int32_t>(a.items().size()); })
      .indexer(
          "The cell at an index from 0, over the scene's data; assigning a GridInfo replaces it; an index outside is "
          "an error.",
          [](const SceneCells& a, int64_t i) {
            check_index(a.items(), i);
            // Returns a view of the cell so that setting one of its fields changes the scene. The
            // bridge::HostArray types in bind_scenes behave differently and return copies.
            return std::make_shared<SceneCell>(SceneCell{a.scene, static_cast<size_t>(i)});
          },
          [](SceneCells& a, int64_t i, GridInfo v) {
            check_index(a.items(), i);
            // The GridInfo is stored by value: changing it in the script afterwards does not
            // change the scene.
            a.items()[static_cast<size_t>(i)] = v;
          })
      .meta("__len", "The number of cells (#array).",
            [](const SceneCells& a) { return static_cast<int32_t>(a.items().size()); });
  // Each getter and setter goes through item(), so existence is checked again at every access. The
  // view follows a position, not a particular cell: after scene.ids is replaced, it shows whatever
  // now stands at that index.
  b.Class<SceneCell>("ASCIIScene.Cell",
                     "One content cell of a scene, over the scene's own data: a write changes the scene.")
      .property(
          "x", "The cell's column.", [](const SceneCell& c) { return c.item().x; },
          [](SceneCell& c, int32_t v) { c.item().x = v; })
      .property(
          "y", "The cell's row.", [](const SceneCell& c) { return c.item().y; },
          [](SceneCell& c, int32_t v) { c.item().y = v; })
      .property(
          "contentID", "The id of what stands on the cell.", [](const SceneCell& c) { return c.item().contentID; },
          [](SceneCell& c, int32_t v) { c.item().contentID = v; })
      .property(
          "artIndex", "Which of the content's pictures the cell shows.",
          [](const SceneCell& c) { return c.item().artIndex; }, [](SceneCell& c, int32_t v) { c.item().artIndex = v; });
}

void bind_scenes(Binder& b) {
  // GridInfo is a plain value made by the script, tied to no scene until it is assigned into one.
  // SceneCell offers the same four names over a scene's own data.
  b.Class<GridInfo>("GridInfo", "One cell of a map description: its position, content id and art index.")
      .constructor("A cell at (0, 0) with no content.", [] { return GridInfo{}; })
      .field<&GridInfo::x>("x", "The cell's column.")
      .field<&GridInfo::y>("y", "The cell's row.")
      .field<&GridInfo::contentID>("contentID", "The id of what stands on the cell.")
      .field<&GridInfo::artIndex>("artIndex", "Which of the content's pictures the cell shows.");

  // Arrays of the scene's shapes, indexed from 0 with Length. Elements read as copies.
  using Cells = bridge::HostArray<GridInfo>;
  // Elements come out as copies, so `a[0].x = 5` changes only a temporary. To change an element,
  // read it, edit it and assign it back: `local c = a[0]; c.x = 5; a[0] = c`.
  b.Class<Cells>("GridInfoArray", "An array of map cells, indexed from 0.")
      .property("Length", "The number of cells.", [](const Cells& a) { return static_cast<int32_t>(a.items.size()); })
      .indexer(
          "The cell at an index from 0 (a copy); assigning replaces it; an index outside the array is an error.",
          [](const Cells& a, int64_t i) {
            check_index(a.items, i);
            return a.items[static_cast<size_t>(i)];
          },
          [](Cells& a, int64_t i, GridInfo v) {
            check_index(a.items, i);
            a.items[static_cast<size_t>(i)] = v;
          })
      .meta("__len", "The number of cells (#array).",
            [](const Cells& a) { return static_cast<int32_t>(a.items.size()); });
  using Rows = bridge::HostArray<std::vector<int32_t>>;
  // Copies again, one level deeper: `rows[1][2] = 7` edits a row that is then dropped. Change the
  // row in a local and assign the whole row to rows[1].
  b.Class<Rows>("System.Int32ArrayArray", "An array of integer arrays (a map's rows), indexed from 0.")
      .property("Length", "The number of rows.", [](const Rows& a) { return static_cast<int32_t>(a.items.size()); })
      .indexer(
          "The row at an index from 0 (a copy); assigning replaces it; an index outside the array is an error.",
          [](const Rows& a, int64_t i) {
            check_index(a.items, i);
            return a.items[static_cast<size_t>(i)];
          },
          [](Rows& a, int64_t i, std::vector<int32_t> row) {
            check_index(a.items, i);
            a.items[static_cast<size_t>(i)] = std::move(row);
          })
      .meta("__len", "The number of rows (#array).",
            [](const Rows& a) { return static_cast<int32_t>(a.items.size()); });

  // Registers the view types that the obstacle and ids getters below return.
  bind_scene_arrays(b);

  // Members as the file gave them; "obstacle" and "ids" are nil when the file has none and
  // otherwise host arrays over the scene's own data (a write changes the scene).
  b.Class<ASCIIScene>(
       "ASCIIScene",
       "A map description read from ascii/b_scenes/ID.txt: its size, obstacles, start cell and content ids.")
      .function("LoadSync",
                {"Loads the map description with that id; nil when the file is missing; text that is no map "
                 "description is an error.",
                 "id"},
                [](int32_t id) { return ASCIIScene::LoadSync(id); })
      .field<&ASCIIScene::xAmount>("xAmount", "The map's width in cells.")
      .field<&ASCIIScene::yAmount>("yAmount", "The map's height in cells.")
      .property(
          "obstacle",
          "The obstacle grid as columns of integer cells, or nil when the file gives none: an array over the "
          "scene's own data, so a write changes the scene; assigning a table of integer columns (or nil) replaces it.",
          [](ASCIIScene& s, lua_State* L) -> std::shared_ptr<SceneObstacle> {
            // Answered before scene_of_self is called, so a scene without a map gives nil even
            // where its ownership could not be shared.
            if (!s.obstacle) return nullptr;
            // Every read makes a new view object, but all of them reach the same vector in the
            // scene.
            return std::make_shared<SceneObstacle>(SceneObstacle{scene_of_self(L, s)});
          },
          [](ASCIIScene& s, std::optional<std::vector<std::vector<int32_t>>> columns) {
            // Nil empties the optional, after which views taken earlier throw on use. A table
            // replaces the whole map, and those views then show the new one.
            s.obstacle = std::move(columns);
          })
      .field<&ASCIIScene::bornX>("bornX", "The start cell's column.")
      .field<&ASCIIScene::bornY>("bornY", "The start cell's row.")
      .property(
          "ids",
          "The cells that hold content, or nil when the file gives none: an array over the scene's own data, so a "
          "write changes the scene; assigning a table of cells (or nil) replaces them.",
          [](ASCIIScene& s, lua_State* L) -> std::shared_ptr<SceneCells> {
            if (!s.ids) return nullptr;
            // Shares ownership of the scene as the obstacle getter does, so the cells stay
            // reachable after the script drops the scene.
            return std::make_shared<SceneCells>(SceneCells{scene_of_self(L, s)});
          },
          [](ASCIIScene& s, std::optional<std::vector<GridInfo>> cells) { s.ids = std::move(cells); })
      .field<&ASCIIScene::eventCount>("eventCount", "The number of events on the map.");
}

}  // namespace

// Makes all the ASCII types known to one Binder. Controllers come before the pictures whose Load
// returns them.
void BindAscii(bridge::Binder& b) {
  // Listeners receive the kind as a number, so scripts need this table to compare it by name. A
  // kind added to the C++ enum has no name in Lua until it is listed here as well.
  b.Enum<E_EventType>("E_EventType",
                      "The kinds of frame events a motion's frames carry (the eventType a frame-event listener gets).",
                      {{"Hit", E_EventType::Hit}});
  bind_controller(b);
  bind_pictures(b);
  bind_scenes(b);
}

}  // namespace kel::bindings
