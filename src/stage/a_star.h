// Path finding on a rectangular grid map with blocked cells: A* over the four orthogonal
// neighbours of a cell, with integer costs and fixed tie-breaks, for map screens. The grid, the
// last path and the search's lists stay readable (by scripts too) after each search. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"

class AStar {
 public:
  class NodeGrid;

  // One cell of the grid. G, H and parent keep the values of the last search that touched them.
  class NodeItem {
   public:
    NodeItem(bool isWall, int32_t x, int32_t y) : isWall(isWall), x(x), y(y) {}

    bool isWall = false;
    int32_t x = 0;  // column
    int32_t y = 0;  // row
    int32_t G = 0;  // cost from the search's start along `parent`
    int32_t H = 0;  // estimate from here to the search's end
    NodeItem* parent = nullptr;
    int32_t F() const { return static_cast<int32_t>(static_cast<uint32_t>(G) + static_cast<uint32_t>(H)); }

    // The grid the node lives in (nullptr for a node made on its own in C++): what keeps a node
    // that a script holds alive.
    NodeGrid* grid() const { return m_Grid; }

   private:
    friend class AStar;
    NodeGrid* m_Grid = nullptr;
    // The number of the search that put the node in the open list, and in the closed set; the
    // node is in them while that number is the current search's. Search bookkeeping, so that
    // membership needs no scan of the open list and no hashing.
    uint32_t m_OpenMark = 0;
    uint32_t m_CloseMark = 0;
    // The node's place in the open list of that search (the order of first insertion).
    uint32_t m_OpenOrder = 0;
  };

  // The nodes of one map, indexed [x, y] (column, row), in one block. Shared, so that a node a
  // script still holds outlives a later Init.
  class NodeGrid : public std::enable_shared_from_this<NodeGrid> {
   public:
    NodeGrid(int32_t columns, int32_t rows);
    NodeGrid(const NodeGrid&) = delete;
    NodeGrid& operator=(const NodeGrid&) = delete;
    int32_t columns() const { return m_Columns; }
    int32_t rows() const { return m_Rows; }
    NodeItem& At(int32_t x, int32_t y) { return m_Nodes[static_cast<size_t>(x) * m_Rows + static_cast<size_t>(y)]; }
    const NodeItem& At(int32_t x, int32_t y) const {
      return m_Nodes[static_cast<size_t>(x) * m_Rows + static_cast<size_t>(y)];
    }
    // A grid of the one node (isWall, x, y): how scripts make a node of their own.
    static std::shared_ptr<NodeGrid> Single(bool isWall, int32_t x, int32_t y);

   private:
    friend class AStar;
    int32_t m_Columns = 0;
    int32_t m_Rows = 0;
    std::vector<NodeItem> m_Nodes;
  };

  // A list of nodes, in order (the open list, the path).
  class NodeList {
   public:
    std::vector<NodeItem*> items;
    int32_t Count() const { return static_cast<int32_t>(items.size()); }
  };

  // The closed set: nodes by identity. A node is a member while its close mark is the set's.
  class NodeSet {
   public:
    bool Contains(const NodeItem* node) const { return node && m_Mark != 0 && node->m_CloseMark == m_Mark; }
    int32_t Count() const { return static_cast<int32_t>(m_Members.size()); }
    // The members in the order they were added.
    const std::vector<NodeItem*>& members() const { return m_Members; }

   private:
    friend class AStar;
    uint32_t m_Mark = 0;
    std::vector<NodeItem*> m_Members;
  };

  // mapData[column][row] == 1 marks a wall; any other value is walkable.
  using ByteMap = std::vector<std::vector<uint8_t>>;
  using IntMap = std::vector<std::vector<int32_t>>;

  // The grid of the last Init (nullptr before the first).
  std::shared_ptr<NodeGrid> grid;
  NodeList m_Path;
  NodeList m_OpenSet;
  NodeSet m_CloseSet;
  int32_t columnCount = 0;
  int32_t rowCount = 0;

  // Makes a new grid of aColumnCount x aRowCount nodes from mapData (note the order: rows first).
  // Throws std::invalid_argument, changing nothing, when a count is below 1 or mapData has fewer
  // than aColumnCount columns or a column fewer than aRowCount entries.
  void Init(const ByteMap& mapData, int32_t aRowCount, int32_t aColumnCount);
  void Init(const IntMap& mapData, int32_t aRowCount, int32_t aColumnCount);

  // The node of the cell at (x, y) clamped into the map, the fraction dropped (NaN counts as 0).
  // Throws std::logic_error before Init.
  NodeItem* GetItem(engine::Vector3 position);
  // The orthogonal neighbours inside the grid, walls included, in the order (x - 1, y),
  // (x + 1, y), (x, y - 1), (x, y + 1); a new list each call.
  std::vector<NodeItem*> GetNeibourhood(const NodeItem& node);
  // Searches from the cell of `start` to the cell of `end` and leaves the result in m_Path:
  // the cells after the start up to the end inclusive, or nothing when the end cannot be
  // reached. Throws std::logic_error before Init.
  void FindingPath(engine::Vector2 start, engine::Vector2 end);
  NodeList& GetPath() { return m_Path; }

  // 14 x min(dx, dy) + 10 x |dx - dy|.
  static int32_t GetDistance(const NodeItem& a, const NodeItem& b);

  // The grid the nodes of m_Path, m_OpenSet and m_CloseSet live in (the grid of their search,
  // kept alive after a later Init while the lists still hold its nodes).
  const std::shared_ptr<NodeGrid>& listGrid() const { return m_ListGrid; }

 private:
  template <class Map>
  void InitFrom(const Map& mapData, int32_t aRowCount, int32_t aColumnCount);
  void RequireGrid(const char* operation) const;

  struct OpenEntry {
    int32_t F;
    int32_t H;
    uint32_t order;
    NodeItem* node;
  };
  std::vector<OpenEntry> m_Heap;  // the open list as a binary heap by (F, H, order), lazily pruned
  // Numbers searches across every AStar, so a mark never matches another finder's search.
  static inline uint32_t s_LastSearch = 0;
  std::shared_ptr<NodeGrid> m_ListGrid;
};
