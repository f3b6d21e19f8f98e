// The grid path finder: paths on small maps whose answer is known (corridor, a wall to go
// around, an end walled in after an earlier search had reached it), the tie-breaks, clamping of
// positions, the lists left after a search, a map shorter than its counts, and the segment test.
#include "stage/a_star.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "stage/math_helper.h"

namespace {

using Cells = std::vector<std::pair<int, int>>;

// A map from rows of text ('#' a wall), row 0 first; mapData is indexed [column][row].
AStar::ByteMap MapOf(const std::vector<std::string>& rows) {
  AStar::ByteMap map(rows.at(0).size(), std::vector<uint8_t>(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) map[x][y] = rows[y][x] == '#' ? 1 : 0;
  return map;
}

AStar Finder(const std::vector<std::string>& rows) {
  AStar a;
  a.Init(MapOf(rows), static_cast<int32_t>(rows.size()), static_cast<int32_t>(rows[0].size()));
  return a;
}

Cells PathOf(AStar& a) {
  Cells out;
  for (const auto* n : a.GetPath().items) out.emplace_back(n->x, n->y);
  return out;
}

struct PathCase {
  const char* name;
  std::vector<std::string> map;
  std::pair<float, float> start, end;
  Cells path;
};

const PathCase kPaths[] = {
    {"corridor", {"..."}, {0, 0}, {2, 0}, {{1, 0}, {2, 0}}},
    {"start is end", {"...", "...", "..."}, {1, 1}, {1, 1}, {}},
    // The straight line is blocked in the middle; the path goes over it (row 0 before row 2: equal
    // F and H, and (x, y - 1) is added before (x, y + 1)).
    {"wall in a 3x3", {"...", ".#.", "..."}, {0, 1}, {2, 1}, {{0, 0}, {1, 0}, {2, 0}, {2, 1}}},
    {"end is a wall", {"..#"}, {0, 0}, {2, 0}, {}},
    {"end cut off", {".#.", ".#.", ".#."}, {0, 0}, {2, 2}, {}},
    {"wall start still leaves", {"#.."}, {0, 0}, {2, 0}, {{1, 0}, {2, 0}}},
    // Out of the map: clamped to the border cells (0, 0) and (3, 0).
    {"clamped ends", {"....", "....", "....", "...."}, {-3, -7}, {9.5f, 0.2f}, {{1, 0}, {2, 0}, {3, 0}}},
    // Many shortest paths: the estimate (14 per diagonal step) and the lower H among equal F pick one.
    {"open field", {"....", "....", "...."}, {0, 0}, {3, 2}, {{1, 0}, {2, 0}, {2, 1}, {3, 1}, {3, 2}}},
    {"detour around a bar",
     {"....", "###.", "...."},
     {0, 2},
     {0, 0},
     {{1, 2}, {2, 2}, {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0}, {0, 0}}},
};

TEST(AStar, FindsTheKnownPathsOfSmallMaps) {
  for (const auto& c : kPaths) {
    AStar a = Finder(c.map);
    a.FindingPath({c.start.first, c.start.second}, {c.end.first, c.end.second});
    EXPECT_EQ(PathOf(a), c.path) << c.name;
  }
}

TEST(AStar, AWalledInEndGivesNothingEvenAfterAnEarlierSearchReachedIt) {
  AStar a = Finder({"...", "...", "..."});
  a.FindingPath({0, 0}, {2, 2});
  ASSERT_EQ(PathOf(a).size(), 4u);
  AStar::NodeItem* end = a.GetItem({2, 2, 0});
  ASSERT_NE(end->parent, nullptr);  // left from the first search
  a.grid->At(1, 2).isWall = true;
  a.grid->At(2, 1).isWall = true;
  a.FindingPath({0, 0}, {2, 2});
  EXPECT_TRUE(PathOf(a).empty());
  EXPECT_NE(end->parent, nullptr);  // node fields keep the last values that were written
  EXPECT_FALSE(a.m_CloseSet.Contains(end));
}

TEST(AStar, GetItemClampsAndDropsTheFraction) {
  AStar a = Finder({"....", "....", "....", "...."});
  const struct {
    engine::Vector3 at;
    int x, y;
  } cases[] = {{{-5, 2.9f, 0}, 0, 2}, {{3.99f, 7, 0}, 3, 3}, {{1.5f, -0.5f, 100}, 1, 0}, {{NAN, 1, 0}, 0, 1}};
  for (const auto& c : cases) {
    const auto* n = a.GetItem(c.at);
    EXPECT_EQ(n->x, c.x);
    EXPECT_EQ(n->y, c.y);
    EXPECT_EQ(n, &a.grid->At(c.x, c.y));
  }
}

TEST(AStar, NeighboursComeInTheirOrderWallsIncluded) {
  AStar a = Finder({"...", ".#.", "..."});
  auto cells = [&](int x, int y) {
    Cells out;
    for (const auto* n : a.GetNeibourhood(a.grid->At(x, y))) out.emplace_back(n->x, n->y);
    return out;
  };
  EXPECT_EQ(cells(1, 0), (Cells{{0, 0}, {2, 0}, {1, 1}}));
  EXPECT_EQ(cells(0, 1), (Cells{{1, 1}, {0, 0}, {0, 2}}));
  EXPECT_EQ(cells(1, 1), (Cells{{0, 1}, {2, 1}, {1, 0}, {1, 2}}));
}

TEST(AStar, LeavesTheListsAndNodeFieldsOfTheSearch) {
  AStar a = Finder({"...", "..."});
  AStar::NodeList* path = &a.GetPath();
  a.FindingPath({0, 0}, {2, 0});
  EXPECT_EQ(&a.GetPath(), path);
  EXPECT_EQ(PathOf(a), (Cells{{1, 0}, {2, 0}}));
  // Expanded: (0,0) then (1,0) then (2,0); still open, in the order added: (0,1), (1,1).
  Cells closed, open;
  for (const auto* n : a.m_CloseSet.members()) closed.emplace_back(n->x, n->y);
  for (const auto* n : a.m_OpenSet.items) open.emplace_back(n->x, n->y);
  EXPECT_EQ(closed, (Cells{{0, 0}, {1, 0}, {2, 0}}));
  EXPECT_EQ(open, (Cells{{0, 1}, {1, 1}}));
  const auto& end = a.grid->At(2, 0);
  EXPECT_EQ(end.G, 20);
  EXPECT_EQ(end.H, 0);
  EXPECT_EQ(end.parent, &a.grid->At(1, 0));
  EXPECT_EQ(a.grid->At(1, 1).H, 14);    // the diagonal estimate: 14 x min(dx, dy) + 10 x |dx - dy|
  EXPECT_EQ(a.grid->At(1, 1).F(), 34);  // G 20 by way of (1, 0)

  // The start's fields are not reset: a second search from (2, 0) starts from its G of 20.
  a.FindingPath({2, 0}, {2, 1});
  EXPECT_EQ(PathOf(a), (Cells{{2, 1}}));
  EXPECT_EQ(a.grid->At(2, 1).G, 30);
}

TEST(AStar, AShortMapIsAnErrorAndChangesNothing) {
  AStar a = Finder({"..", ".."});
  const auto* before = a.grid.get();
  const struct {
    AStar::ByteMap map;
    int rows, columns;
    const char* message;
  } cases[] = {
      {AStar::ByteMap(1, std::vector<uint8_t>(3)), 3, 2, "mapData has 1 columns, fewer than the column count 2"},
      {{{0, 0, 0}, {0, 0}}, 3, 2, "mapData column 1 has 2 entries, fewer than the row count 3"},
      {{}, 0, 0, "at least one row and one column"},
  };
  for (const auto& c : cases) {
    try {
      a.Init(c.map, c.rows, c.columns);
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(a.grid.get(), before);
  EXPECT_EQ(a.rowCount, 2);
  EXPECT_EQ(a.columnCount, 2);
  // Longer columns than needed are fine; the extra entries are not read.
  a.Init(AStar::ByteMap(5, std::vector<uint8_t>(5, 1)), 2, 3);
  EXPECT_EQ(a.grid->columns(), 3);
  EXPECT_TRUE(a.grid->At(2, 1).isWall);
}

TEST(AStar, OnlyTheValueOneIsAWall) {
  AStar a;
  a.Init(AStar::IntMap{{0, 1, 2, 257, -1}}, 5, 1);
  EXPECT_FALSE(a.grid->At(0, 0).isWall);
  EXPECT_TRUE(a.grid->At(0, 1).isWall);
  EXPECT_FALSE(a.grid->At(0, 2).isWall);
  EXPECT_FALSE(a.grid->At(0, 3).isWall);
  EXPECT_FALSE(a.grid->At(0, 4).isWall);
}

TEST(AStar, SearchingBeforeInitIsAnError) {
  AStar a;
  EXPECT_THROW(a.FindingPath({0, 0}, {1, 1}), std::logic_error);
  EXPECT_THROW(a.GetItem({0, 0, 0}), std::logic_error);
}

struct SegmentCase {
  const char* name;
  float x1, y1, x2, y2;
  bool touches;
};

// The rectangle (2, 2)-(4, 4), given with its corners in both orders.
const SegmentCase kSegments[] = {
    {"ends exactly on the left edge", 0, 3, 2, 3, true},
    {"entirely to the left", 0, 0, 1, 5, false},
    {"crosses the corner diagonal", 1, 1, 5, 5, true},
    {"through the middle", 3, 0, 3, 6, true},
    {"above, on the line of the diagonal", 5, 5, 6, 6, false},
    {"touches a corner only", 0, 6, 2, 4, true},
    {"passes beside a corner", 0, 5, 3, 8, false},
    {"inside", 2.5f, 2.5f, 3.5f, 3.5f, true},
};

TEST(MathHelper, SegmentAgainstRectangle) {
  for (const auto& c : kSegments) {
    EXPECT_EQ(MathHelper::IsLineIntersectRectangle(c.x1, c.y1, c.x2, c.y2, 2, 2, 4, 4), c.touches) << c.name;
    EXPECT_EQ(MathHelper::IsLineIntersectRectangle(c.x1, c.y1, c.x2, c.y2, 4, 4, 2, 2), c.touches) << c.name;
    EXPECT_EQ(MathHelper::IsLineIntersectRectangle(c.x2, c.y2, c.x1, c.y1, 2, 4, 4, 2), c.touches) << c.name;
  }
}

}  // namespace
