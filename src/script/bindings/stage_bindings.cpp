// Stages and gameplay support for scripts: the fight display (host.FightStage and its four
// controllers), the grid path finder (host.AStar with its nodes, lists and grid) and the
// geometric test host.MathHelper.IsLineIntersectRectangle. A node crosses
// as a host object that keeps its grid alive, so a node or list a script holds stays usable
// after the finder is given a new map. docs/stage.md describes the surface.
#include <algorithm>
#include <lua.hpp>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ascii/ascii_motion_controller.h"
#include "ascii/ascii_renderer.h"
#include "engine/base/logger.h"
#include "engine/base/math.h"
#include "script/bindings/bindings_modules.h"
#include "script/bindings/scene_arrays.h"
#include "script/bridge/bridge.h"
#include "stage/a_star.h"
#include "stage/debug_draw_helper.h"
#include "stage/fight_stage.h"
#include "stage/math_helper.h"

namespace kel::bindings {

namespace {

using bridge::Binder;
using Node = AStar::NodeItem;
using NodeRef = std::shared_ptr<Node>;
using NodeItemList = bridge::HostList<NodeRef>;

// A node as scripts hold it: sharing its grid.
NodeRef Held(Node* n) {
  // The returned pointer uses shared_ptr's aliasing form: it points at the node but counts as an
  // owner of the grid, so holding one cell keeps the whole grid alive. A null node, or one without
  // a grid, gives nullptr, which is how a node without a parent comes out as nil.
  if (!n || !n->grid()) return nullptr;
  return NodeRef(n->grid()->shared_from_this(), n);
}

// A member of the object at stack index 1, sharing that object's ownership.
template <class M>
std::shared_ptr<M> PartOfSelf(lua_State* L, M* member) {
  // The aliasing form again, with the owner taken from the script's own argument: the result
  // points into the object at index 1 and shares what its box keeps. It is a view and not a copy,
  // so a path taken before a new search shows whatever m_Path contains afterwards. Call it only
  // where index 1 is the object that contains the member; with no box there the pointer owns
  // nothing.
  const bridge::Box* b = bridge::to_box(L, 1);
  return std::shared_ptr<M>(b ? b->keep : nullptr, member);
}

// Valid indexes run from 0 to size - 1: with three items 2 passes and 3 throws. The sign is tested
// before the cast, so the unsigned comparison sees only values that are not negative.
void CheckIndex(size_t size, int64_t i) {
  if (i < 0 || static_cast<uint64_t>(i) >= size) {
    throw std::out_of_range("index " + std::to_string(i) + " outside 0.." + std::to_string(size) + " (exclusive)");
  }
}

[[noreturn]] void ReadOnly(const char* what) { throw std::logic_error(std::string(what) + " is read-only"); }

// One column of a map from a Lua value at `idx`: a string (its bytes), a table of integers or a
// host integer array.
std::vector<int32_t> ReadColumn(lua_State* L, int idx, lua_Integer column) {
  const std::string where = "AStar.Init: mapData[" + std::to_string(column) + "]";
  std::vector<int32_t> out;
  // lua_type is tested rather than lua_isstring, which also accepts numbers: a column given as the
  // number 101 falls through to the error below instead of being read as text. The length comes
  // from lua_tolstring, so zero bytes inside the string count as cells.
  if (lua_type(L, idx) == LUA_TSTRING) {
    size_t n = 0;
    const char* s = lua_tolstring(L, idx, &n);
    out.reserve(n);
    // Going through uint8_t keeps each cell in 0 to 255 even where char is signed: the byte 0xFF
    // gives 255, not -1. The cell is the character's code, so the digit "0" gives 48; a cell of
    // zero takes a "\0" byte.
    for (size_t k = 0; k < n; ++k) out.push_back(static_cast<uint8_t>(s[k]));
    return out;
  }
  if (const bridge::Box* b = bridge::to_box(L, idx)) {
    if (const auto* a = bridge::box_cast<bridge::HostArray<int32_t>>(*b)) return a->items;
    throw std::invalid_argument(where + " is a host object that is not an integer array");
  }
  if (lua_type(L, idx) != LUA_TTABLE) {
    throw std::invalid_argument(where + " is a " + luaL_typename(L, idx) + ", not a string or a table of integers");
  }
  // Raw access skips metamethods, so a proxy table that answers only through __len and __index
  // counts as empty and yields an empty column.
  const lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, idx));
  out.reserve(static_cast<size_t>(n));
  for (lua_Integer k = 1; k <= n; ++k) {
    lua_rawgeti(L, idx, k);
    int isnum = 0;
    const lua_Integer v = lua_tointegerx(L, -1, &isnum);
    lua_pop(L, 1);
    // The element is already popped, so a throw here leaves the stack as it was on entry. The
    // range is checked before the narrowing cast, so 2147483648 is refused and not wrapped to a
    // negative number. Both indexes in the message count from 1: mapData[2][3] is column 1, row 2.
    if (!isnum || v < INT32_MIN || v > INT32_MAX) {
      throw std::invalid_argument(where + "[" + std::to_string(k) + "] is not a 32-bit integer");
    }
    out.push_back(static_cast<int32_t>(v));
  }
  return out;
}

// The three forms of a map: an ASCIIScene's obstacle array (host arrays indexed [column][row]
// from 0), or a Lua sequence of columns (column 0 first), each a string of bytes or a table of
// integers.
AStar::IntMap ReadMap(lua_State* L, int idx) {
  if (const bridge::Box* b = bridge::to_box(L, idx)) {
    if (const auto* a = bridge::box_cast<bridge::HostArray<std::vector<int32_t>>>(*b)) return a->items;
    if (const auto* o = bridge::box_cast<SceneObstacle>(*b)) return o->columns();
    throw std::invalid_argument("AStar.Init: mapData is a host object that is not an obstacle array");
  }
  if (lua_type(L, idx) != LUA_TTABLE) {
    throw std::invalid_argument(std::string("AStar.Init: mapData is a ") + luaL_typename(L, idx) +
                                "; give an ASCIIScene obstacle array, a table of strings or a table of tables");
  }
  // An empty table makes an empty map here without an error. Each column is read by itself with
  // its own length; the row and column counts given to Init are not consulted in this function.
  const lua_Integer n = static_cast<lua_Integer>(lua_rawlen(L, idx));
  AStar::IntMap map;
  map.reserve(static_cast<size_t>(n));
  for (lua_Integer i = 1; i <= n; ++i) {
    lua_rawgeti(L, idx, i);
    // ReadColumn pushes elements while it reads a table, so it needs an absolute index; -1 would
    // come to mean the pushed element instead of the column.
    const int column = lua_gettop(L);
    try {
      map.push_back(ReadColumn(L, column, i));
    } catch (...) {
      lua_pop(L, 1);
      throw;
    }
    lua_pop(L, 1);
  }
  return map;
}

// Two kinds of list are registered because they own differently. A NodeItemList stores NodeRefs,
// so each entry keeps its grid alive and scripts may replace entries. NodeList and NodeSet are the
// finder's own containers: NodeList's plain pointers are wrapped by Held at the moment of access,
// both look a node up by its address, and neither lets a script change its contents.
void BindNodes(Binder& b) {
  b.Class<Node>("AStar.NodeItem",
                "A cell of the path finder's grid: wall or not, its column and row, and the path costs.")
      .constructor({"A lone node (a grid of one cell).", "isWall, x, y"},
                   [](bool isWall, int32_t x, int32_t y) {
                     // The node is the single cell of its own grid, so it is fetched at (0, 0)
                     // whatever x and y say: a node made with x 7 and y 3 is still At(0, 0).
                     // NodeRef shares the grid, which therefore lives as long as the node is held.
                     auto grid = AStar::NodeGrid::Single(isWall, x, y);
                     return NodeRef(grid, &grid->At(0, 0));
                   })
      .field<&Node::isWall>("isWall", "Whether the cell cannot be walked.")
      // The cell a node names is fixed: the finder indexes its grid by them.
      .property("x", "The cell's column.", [](const Node& n) { return n.x; })
      .property("y", "The cell's row.", [](const Node& n) { return n.y; })
      .field<&Node::G>("G", "The cost from the start.")
      .field<&Node::H>("H", "The estimated cost to the end.")
      .property(
          "parent", "The node the path came from, or nil; it must be a node of the same grid.",
          [](const Node& n) { return Held(n.parent); },
          [](Node& n, NodeRef parent) {
            // parent is stored as a plain pointer that owns nothing. It stays valid because both
            // nodes live in one grid, which goes as a whole; a node of another grid could be freed
            // while this one still points to it. A lone node therefore accepts no parent but
            // itself or nil.
            if (parent && parent->grid() != n.grid()) {
              throw std::invalid_argument("a node's parent must be a node of the same grid (or nil)");
            }
            n.parent = parent.get();
          })
      .property("F", "G + H.", [](const Node& n) { return n.F(); })
      .meta("__tostring", {"The node as text: \"AStar.NodeItem(x, y)\".", "node"}, [](const Node& n) {
        return "AStar.NodeItem(" + std::to_string(n.x) + ", " + std::to_string(n.y) + (n.isWall ? ", wall)" : ")");
      });

  b.Class<NodeItemList>("AStar.NodeItemList", "A list of nodes, indexed from 0.")
      .property("Count", "The number of nodes.",
                [](const NodeItemList& l) { return static_cast<int32_t>(l.items.size()); })
      .indexer(
          "The node at an index from 0; assigning replaces it; an index outside the list is an error.",
          [](const NodeItemList& l, int64_t i) {
            CheckIndex(l.items.size(), i);
            return l.items[static_cast<size_t>(i)];
          },
          [](NodeItemList& l, int64_t i, NodeRef v) {
            CheckIndex(l.items.size(), i);
            l.items[static_cast<size_t>(i)] = std::move(v);
          })
      .meta("__len", "The number of nodes (#list).",
            [](const NodeItemList& l) { return static_cast<int32_t>(l.items.size()); });

  using List = AStar::NodeList;
  b.Class<List>("AStar.NodeList", "The finder's path or open list, indexed from 0 (read-only).")
      .property("Count", "The number of nodes.", &List::Count)
      .indexer(
          "The node at an index from 0; an index outside the list is an error; assigning is an error.",
          [](const List& l, int64_t i) {
            CheckIndex(l.items.size(), i);
            return Held(l.items[static_cast<size_t>(i)]);
          },
          [](List&, int64_t, NodeRef) { ReadOnly("a finder's node list"); })
      .method(
          "Contains", {"Whether the list holds a node.", "node"},
          [](const List& l, NodeRef n) { return std::find(l.items.begin(), l.items.end(), n.get()) != l.items.end(); })
      .meta("__len", "The number of nodes (#list).", [](const List& l) { return l.Count(); });

  using Set = AStar::NodeSet;
  b.Class<Set>("AStar.NodeSet", "The finder's closed set.")
      .property("Count", "The number of nodes.", &Set::Count)
      .method("Contains", {"Whether the set holds a node.", "node"},
              [](const Set& s, NodeRef n) { return s.Contains(n.get()); })
      .meta("__len", "The number of nodes (#set).", [](const Set& s) { return s.Count(); });

  using Grid = AStar::NodeGrid;
  b.Class<Grid>("AStar.NodeGrid", "The finder's grid of nodes, [column][row].")
      .property("Length", "The number of cells.", [](const Grid& g) { return g.columns() * g.rows(); })
      .method(
          "GetLength", {"The number of columns (dimension 0) or rows (dimension 1).", "dimension"},
          [](const Grid& g, int32_t dimension) {
            if (dimension == 0) return g.columns();
            if (dimension == 1) return g.rows();
            throw std::out_of_range("a grid has dimensions 0 (columns) and 1 (rows), not " + std::to_string(dimension));
          })
      .method("GetValue", {"The node of a cell; a cell outside the grid is an error.", "x, y"},
              [](Grid& g, int32_t x, int32_t y) {
                // A bad cell is an error here, whereas the finder's GetItem gives nil for one. The
                // test must come before At is asked for a reference: on a 4 x 3 grid (3, 2) is the
                // last cell and (4, 0) throws.
                if (x < 0 || y < 0 || x >= g.columns() || y >= g.rows()) {
                  throw std::out_of_range("the cell (" + std::to_string(x) + ", " + std::to_string(y) +
                                          ") lies outside the " + std::to_string(g.columns()) + " x " +
                                          std::to_string(g.rows()) + " grid");
                }
                return Held(&g.At(x, y));
              });
}

void BindFinder(Binder& b) {
  b.Class<AStar>("AStar", "A grid path finder (A*) over a map of walls.")
      .constructor("A finder with no map.", [] { return std::make_shared<AStar>(); })
      .method("Init",
              {"Sets the map: an ASCIIScene's obstacle array, or a Lua sequence of columns (strings of bytes or tables "
               "of integers); nonzero cells are walls.",
               "mapData: ASCIIScene.ObstacleMap|System.Int32ArrayArray|table, rowCount: integer, columnCount: integer"},
              [](AStar& a, lua_State* L, bridge::LuaRef mapData, int32_t aRowCount, int32_t aColumnCount) {
                // mapData comes as a LuaRef because its type is open. Pushing it puts it at the
                // top, where lua_gettop gives the absolute index that ReadMap needs.
                mapData.push(L);
                const int idx = lua_gettop(L);
                AStar::IntMap map;
                try {
                  map = ReadMap(L, idx);
                } catch (...) {
                  lua_settop(L, idx - 1);
                  throw;
                }
                // The map is read in full before the finder is touched, so a bad column throws
                // while the finder still has its earlier map. Cutting the stack back to idx - 1
                // removes the pushed value on both ways out.
                lua_settop(L, idx - 1);
                a.Init(map, aRowCount, aColumnCount);
              })
      .method("GetItem", {"The node of the cell at a position (x column, y row); nil outside the grid.", "position"},
              [](AStar& a, engine::Vector3 position) { return Held(a.GetItem(position)); })
      .method("GetNeibourhood", {"The walkable nodes next to a node.", "node"},
              [](AStar& a, NodeRef node) {
                if (!node) throw std::invalid_argument("GetNeibourhood needs a node");
                auto list = std::make_shared<NodeItemList>();
                // Each neighbour gets its own hold on the grid, so the list stays usable apart
                // from the finder, and later searches neither add to it nor take from it.
                for (Node* n : a.GetNeibourhood(*node)) list->items.push_back(Held(n));
                return list;
              })
      .method("FindingPath", {"Finds a path between two cells; GetPath then gives it.", "start, finish"},
              [](AStar& a, engine::Vector2 start, engine::Vector2 end) { a.FindingPath(start, end); })
      .method("GetPath", "The last path found, start first.",
              [](AStar& a, lua_State* L) { return PartOfSelf(L, &a.m_Path); })
      .property("grid", "The grid of nodes.", [](const AStar& a) { return a.grid; })
      .property("m_Path", "The last path found.", [](AStar& a, lua_State* L) { return PartOfSelf(L, &a.m_Path); })
      .property("m_OpenSet", "The open list of the last search.",
                [](AStar& a, lua_State* L) { return PartOfSelf(L, &a.m_OpenSet); })
      .property("m_CloseSet", "The closed set of the last search.",
                [](AStar& a, lua_State* L) { return PartOfSelf(L, &a.m_CloseSet); })
      .property("columnCount", "The number of columns.", [](const AStar& a) { return a.columnCount; })
      .property("rowCount", "The number of rows.", [](const AStar& a) { return a.rowCount; });
}

// A script callback as a one-shot callback of the fight display; nil gives none. A script error
// inside it is logged and the fight goes on.
FightStage::EndCallback EndCallbackOf(const bridge::LuaFunction& fn) {
  // Giving nullptr for an empty function lets the stage see that there is no callback, instead of
  // getting a wrapper around nothing.
  if (fn.empty()) return nullptr;
  // The lambda copies fn, so the script function stays referenced for as long as the stage keeps
  // the callback. The catch stops the error here, since it would otherwise pass up into the fight
  // code that makes the call.
  return [fn] {
    try {
      fn.Call();
    } catch (const std::exception& e) {
      engine::log().error(std::string("FightStage end callback failed: ") + e.what());
    }
  };
}
FightStage::EventCallback EventCallbackOf(const bridge::LuaFunction& fn) {
  if (fn.empty()) return nullptr;
  // Each event is guarded by itself: a script error in one frame event is logged, and the next
  // event calls the function again.
  return [fn](int32_t type, int32_t value) {
    try {
      fn.Call(type, value);
    } catch (const std::exception& e) {
      engine::log().error(std::string("FightStage event callback failed: ") + e.what());
    }
  };
}

void BindFight(Binder& b) {
  using Controller = std::shared_ptr<ASCIIMotionController>;
  using F = FightStage;
  // The controllers are held through shared_ptr, so assigning one makes the stage a co-owner, and
  // a controller that a script read earlier stays valid after it is replaced. In both attack
  // methods the end callback comes first and the event callback second, and either can be nil.
  b.Class<F, ASCIIRenderer>(
       "FightStage", "The fight display: a backdrop, an enemy and two attack motions played as an exchange of blows.")
      .method("Init", {"Loads the enemy's motion (and the scene's) and shows them.", "enemyRes"},
              [](F& f, std::string_view enemyRes) { f.Init(enemyRes); })
      .method("PlayerAtk",
              {"Plays the player's attack: onEnd() when it has played, onEvent(eventType, value) for its frame events.",
               "onEnd, onEvent"},
              [](F& f, bridge::LuaFunction playerAtkEnd, bridge::LuaFunction eventHandler) {
                f.PlayerAtk(EndCallbackOf(playerAtkEnd), EventCallbackOf(eventHandler));
              })
      .method("EnemyAtk",
              {"Plays the enemy's attack: onEnd() when it has played, onEvent(eventType, value) for its frame events.",
               "onEnd, onEvent"},
              [](F& f, bridge::LuaFunction enemyAtkEnd, bridge::LuaFunction enemyEventHandler) {
                f.EnemyAtk(EndCallbackOf(enemyAtkEnd), EventCallbackOf(enemyEventHandler));
              })
      .method("Complete", "Ends the fight display.", [](F& f) { f.Complete(); })
      .property(
          "scene", "The backdrop's controller.", [](const F& f) { return f.scene; },
          [](F& f, Controller c) { f.scene = std::move(c); })
      .property(
          "enemy", "The enemy's controller.", [](const F& f) { return f.enemy; },
          [](F& f, Controller c) { f.enemy = std::move(c); })
      .property(
          "playerAtk", "The player's attack controller.", [](const F& f) { return f.playerAtk; },
          [](F& f, Controller c) { f.playerAtk = std::move(c); })
      .property(
          "enemyAtk", "The enemy's attack controller.", [](const F& f) { return f.enemyAtk; },
          [](F& f, Controller c) { f.enemyAtk = std::move(c); });
}

}  // namespace

void BindStage(bridge::Binder& b) {
  BindFinder(b);
  BindFight(b);
  BindNodes(b);
  b.Static("MathHelper", "Geometry tests.")
      .function("IsLineIntersectRectangle",
                {"Whether the line between two points crosses the rectangle of those corners.",
                 "x1, y1, x2, y2, left, top, right, bottom"},
                &MathHelper::IsLineIntersectRectangle);
  using engine::Color;
  using engine::Vector3;
  // The lambdas copy white because they run after this function has returned; a capture by
  // reference would dangle. The std::optional tells a colour left out from one given, so black or
  // a fully clear colour is used as it is.
  const Color white{1, 1, 1, 1};
  b.Static("DebugDrawHelper", "Debug shapes drawn as debug lines (when they are shown).")
      .function("DrawTriangle", {"Draws a triangle's edges (white by default).", "a, b, c, color"},
                [white](Vector3 a, Vector3 b, Vector3 c, std::optional<Color> color) {
                  DebugDrawHelper::DrawTriangle(a, b, c, color.value_or(white));
                })
      .function("DrawCircle", {"Draws a circle in the x-y plane (white by default).", "center, radius, color"},
                [white](Vector3 center, float radius, std::optional<Color> color) {
                  DebugDrawHelper::DrawCircle(center, radius, color.value_or(white));
                })
      .function("DrawBall",
                {"Draws three circles about a centre, one per plane (white by default).", "center, radius, color"},
                [white](Vector3 center, float radius, std::optional<Color> color) {
                  DebugDrawHelper::DrawBall(center, radius, color.value_or(white));
                });
}

}  // namespace kel::bindings
