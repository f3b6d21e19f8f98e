#include "stage/a_star.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

int32_t WrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// A before B in the open list's order of choice: lower F, then lower H, then added earlier.
// The heap keeps the greatest element by this order first, so it compares the other way round.
bool ChosenLater(int32_t fa, int32_t ha, uint32_t oa, int32_t fb, int32_t hb, uint32_t ob) {
  if (fa != fb) return fa > fb;
  if (ha != hb) return ha > hb;
  return oa > ob;
}

int32_t ClampToCell(float value, int32_t count) {
  float v = value;
  if (!(v >= 0.0f)) v = 0.0f;  // NaN too
  const auto last = static_cast<float>(count - 1);
  if (v > last) v = last;
  return static_cast<int32_t>(v);
}

}  // namespace

AStar::NodeGrid::NodeGrid(int32_t columns, int32_t rows) : m_Columns(columns), m_Rows(rows) {
  m_Nodes.reserve(static_cast<size_t>(columns) * static_cast<size_t>(rows));
  for (int32_t i = 0; i < columns; ++i) {
    for (int32_t j = 0; j < rows; ++j) {
      m_Nodes.emplace_back(false, i, j);
      m_Nodes.back().m_Grid = this;
    }
  }
}

std::shared_ptr<AStar::NodeGrid> AStar::NodeGrid::Single(bool isWall, int32_t x, int32_t y) {
  auto g = std::make_shared<NodeGrid>(1, 1);
  NodeItem& n = g->m_Nodes[0];
  n.isWall = isWall;
  n.x = x;
  n.y = y;
  return g;
}

template <class Map>
void AStar::InitFrom(const Map& mapData, int32_t aRowCount, int32_t aColumnCount) {
  if (aRowCount < 1 || aColumnCount < 1) {
    throw std::invalid_argument("AStar.Init: the map needs at least one row and one column (rows " +
                                std::to_string(aRowCount) + ", columns " + std::to_string(aColumnCount) + ")");
  }
  if (mapData.size() < static_cast<size_t>(aColumnCount)) {
    throw std::invalid_argument("AStar.Init: mapData has " + std::to_string(mapData.size()) +
                                " columns, fewer than the column count " + std::to_string(aColumnCount));
  }
  for (int32_t i = 0; i < aColumnCount; ++i) {
    const size_t rows = mapData[static_cast<size_t>(i)].size();
    if (rows < static_cast<size_t>(aRowCount)) {
      throw std::invalid_argument("AStar.Init: mapData column " + std::to_string(i) + " has " + std::to_string(rows) +
                                  " entries, fewer than the row count " + std::to_string(aRowCount));
    }
  }
  auto made = std::make_shared<NodeGrid>(aColumnCount, aRowCount);
  for (int32_t i = 0; i < aColumnCount; ++i) {
    const auto& column = mapData[static_cast<size_t>(i)];
    for (int32_t j = 0; j < aRowCount; ++j) made->At(i, j).isWall = column[static_cast<size_t>(j)] == 1;
  }
  rowCount = aRowCount;
  columnCount = aColumnCount;
  grid = std::move(made);
}

void AStar::Init(const ByteMap& mapData, int32_t aRowCount, int32_t aColumnCount) {
  InitFrom(mapData, aRowCount, aColumnCount);
}

void AStar::Init(const IntMap& mapData, int32_t aRowCount, int32_t aColumnCount) {
  InitFrom(mapData, aRowCount, aColumnCount);
}

void AStar::RequireGrid(const char* operation) const {
  if (!grid) throw std::logic_error(std::string("AStar.") + operation + " before Init: the finder has no map");
}

AStar::NodeItem* AStar::GetItem(engine::Vector3 position) {
  RequireGrid("GetItem");
  return &grid->At(ClampToCell(position.x, columnCount), ClampToCell(position.y, rowCount));
}

std::vector<AStar::NodeItem*> AStar::GetNeibourhood(const NodeItem& node) {
  RequireGrid("GetNeibourhood");
  std::vector<NodeItem*> out;
  const int32_t x = node.x;
  const int32_t y = node.y;
  if (x - 1 >= 0 && x - 1 < columnCount && y >= 0 && y < rowCount) out.push_back(&grid->At(x - 1, y));
  if (x + 1 >= 0 && x + 1 < columnCount && y >= 0 && y < rowCount) out.push_back(&grid->At(x + 1, y));
  if (x >= 0 && x < columnCount && y - 1 >= 0 && y - 1 < rowCount) out.push_back(&grid->At(x, y - 1));
  if (x >= 0 && x < columnCount && y + 1 >= 0 && y + 1 < rowCount) out.push_back(&grid->At(x, y + 1));
  return out;
}

int32_t AStar::GetDistance(const NodeItem& a, const NodeItem& b) {
  const int32_t dx = std::abs(a.x - b.x);
  const int32_t dy = std::abs(a.y - b.y);
  return 14 * std::min(dx, dy) + 10 * std::abs(dx - dy);
}

// The search of a plain open list scanned in full for the lowest (F, H, place), done with a
// binary heap of the same keys instead: every node joins the open list once per search, so its
// place is the order in which it joined, and the heap's first valid entry is the node the scan
// would choose. An entry is valid while its node is open and still has the entry's F and H (an
// improved G pushes a fresh entry; the old one is dropped when it comes up). The open list itself
// is appended to as the scan's would be, and nodes taken from it are removed in one pass at the
// end, which leaves it exactly as the scan leaves it.
void AStar::FindingPath(engine::Vector2 start, engine::Vector2 end) {
  RequireGrid("FindingPath");
  NodeItem* const startNode = GetItem({start.x, start.y, 0});
  NodeItem* const endNode = GetItem({end.x, end.y, 0});

  uint32_t search = ++s_LastSearch;
  if (search == 0) search = ++s_LastSearch;  // 0 marks "never"
  m_ListGrid = grid;
  m_OpenSet.items.clear();
  m_CloseSet.m_Members.clear();
  m_CloseSet.m_Mark = search;
  m_Heap.clear();

  auto push = [this](NodeItem* n) {
    m_Heap.push_back({n->F(), n->H, n->m_OpenOrder, n});
    std::push_heap(m_Heap.begin(), m_Heap.end(), [](const OpenEntry& a, const OpenEntry& b) {
      return ChosenLater(a.F, a.H, a.order, b.F, b.H, b.order);
    });
  };
  auto pop = [this] {
    std::pop_heap(m_Heap.begin(), m_Heap.end(), [](const OpenEntry& a, const OpenEntry& b) {
      return ChosenLater(a.F, a.H, a.order, b.F, b.H, b.order);
    });
    const OpenEntry top = m_Heap.back();
    m_Heap.pop_back();
    return top;
  };

  uint32_t nextOrder = 0;
  size_t openCount = 0;
  auto open = [&](NodeItem* n) {
    n->m_OpenMark = search;
    n->m_OpenOrder = nextOrder++;
    m_OpenSet.items.push_back(n);
    ++openCount;
  };

  open(startNode);
  push(startNode);
  bool reachedEnd = false;
  const int32_t columns = columnCount;
  const int32_t rows = rowCount;
  while (openCount > 0) {
    OpenEntry top = pop();
    NodeItem* current = top.node;
    if (current->m_OpenMark != search || top.F != current->F() || top.H != current->H) continue;
    current->m_OpenMark = 0;
    --openCount;
    current->m_CloseMark = search;
    m_CloseSet.m_Members.push_back(current);
    if (current == endNode) {
      reachedEnd = true;
      break;
    }
    const int32_t x = current->x;
    const int32_t y = current->y;
    NodeItem* neighbours[4];
    int count = 0;
    if (x - 1 >= 0) neighbours[count++] = &grid->At(x - 1, y);
    if (x + 1 < columns) neighbours[count++] = &grid->At(x + 1, y);
    if (y - 1 >= 0) neighbours[count++] = &grid->At(x, y - 1);
    if (y + 1 < rows) neighbours[count++] = &grid->At(x, y + 1);
    for (int k = 0; k < count; ++k) {
      NodeItem* n = neighbours[k];
      if (n->isWall || n->m_CloseMark == search) continue;
      const int32_t newG = WrappingAdd(current->G, GetDistance(*current, *n));
      const bool inOpen = n->m_OpenMark == search;
      if (newG < n->G || !inOpen) {
        n->G = newG;
        n->H = GetDistance(*n, *endNode);
        n->parent = current;
        if (!inOpen) open(n);
        push(n);
      }
    }
  }
  std::erase_if(m_OpenSet.items, [search](const NodeItem* n) { return n->m_OpenMark != search; });
  m_Heap.clear();

  m_Path.items.clear();
  if (reachedEnd && endNode->parent) {
    for (NodeItem* n = endNode; n != startNode; n = n->parent) m_Path.items.push_back(n);
    std::reverse(m_Path.items.begin(), m_Path.items.end());
  }
}
