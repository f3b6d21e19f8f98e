// AStar::FindingPath on square maps of 16, 64 and 256 cells a side with 30% walls (corner to
// corner), beside its floor: a binary-heap A* written here on flat arrays, keyed by (F, H, order
// of first insertion), which chooses the same nodes and so finds the same path (checked before
// timing). Floor and host run in alternating batches in one process; the figure to quote is the
// median of the per-pair ratios (host / floor).
//   build/bench/bench_path_finding
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "stage/a_star.h"

namespace {

struct Map {
  int32_t side = 0;
  AStar::ByteMap cells;  // [column][row], 1 = wall
};

// 30% walls at random, the two corners open; the first seed whose corners are connected.
Map MakeMap(int32_t side, unsigned seed);

// The floor: the same search on flat arrays, with nothing kept for scripts.
class HeapAStar {
 public:
  explicit HeapAStar(const Map& map) : side_(map.side), wall_(static_cast<size_t>(side_) * side_) {
    for (int32_t x = 0; x < side_; ++x)
      for (int32_t y = 0; y < side_; ++y) wall_[Index(x, y)] = map.cells[x][y] == 1;
    g_.assign(wall_.size(), 0);
    h_.assign(wall_.size(), 0);
    parent_.assign(wall_.size(), -1);
    openMark_.assign(wall_.size(), 0);
    closeMark_.assign(wall_.size(), 0);
    order_.assign(wall_.size(), 0);
  }

  // The cells after the start up to the end, as indices; empty when unreachable.
  const std::vector<int32_t>& Find(int32_t sx, int32_t sy, int32_t ex, int32_t ey) {
    const uint32_t search = ++search_;
    const int32_t start = Index(sx, sy);
    const int32_t end = Index(ex, ey);
    heap_.clear();
    path_.clear();
    uint32_t nextOrder = 0;
    openMark_[start] = search;
    order_[start] = nextOrder++;
    Push(start);
    bool reached = false;
    while (!heap_.empty()) {
      std::pop_heap(heap_.begin(), heap_.end(), Later);
      const Entry top = heap_.back();
      heap_.pop_back();
      const int32_t c = top.cell;
      if (closeMark_[c] == search || top.f != g_[c] + h_[c]) continue;
      closeMark_[c] = search;
      if (c == end) {
        reached = true;
        break;
      }
      const int32_t x = c / side_;
      const int32_t y = c % side_;
      int32_t around[4];
      int count = 0;
      if (x > 0) around[count++] = c - side_;
      if (x + 1 < side_) around[count++] = c + side_;
      if (y > 0) around[count++] = c - 1;
      if (y + 1 < side_) around[count++] = c + 1;
      for (int k = 0; k < count; ++k) {
        const int32_t n = around[k];
        if (wall_[n] || closeMark_[n] == search) continue;
        const int32_t newG = g_[c] + 10;
        const bool open = openMark_[n] == search;
        if (newG < g_[n] || !open) {
          g_[n] = newG;
          h_[n] = Distance(n, end);
          parent_[n] = c;
          if (!open) {
            openMark_[n] = search;
            order_[n] = nextOrder++;
          }
          Push(n);
        }
      }
    }
    if (reached && start != end) {
      for (int32_t n = end; n != start; n = parent_[n]) path_.push_back(n);
      std::reverse(path_.begin(), path_.end());
    }
    return path_;
  }
  int32_t Index(int32_t x, int32_t y) const { return x * side_ + y; }

 private:
  struct Entry {
    int32_t f, h;
    uint32_t order;
    int32_t cell;
  };
  static bool Later(const Entry& a, const Entry& b) {
    if (a.f != b.f) return a.f > b.f;
    if (a.h != b.h) return a.h > b.h;
    return a.order > b.order;
  }
  void Push(int32_t c) {
    heap_.push_back({g_[c] + h_[c], h_[c], order_[c], c});
    std::push_heap(heap_.begin(), heap_.end(), Later);
  }
  int32_t Distance(int32_t a, int32_t b) const {
    const int32_t dx = std::abs(a / side_ - b / side_);
    const int32_t dy = std::abs(a % side_ - b % side_);
    return 14 * std::min(dx, dy) + 10 * std::abs(dx - dy);
  }

  int32_t side_;
  std::vector<uint8_t> wall_;
  std::vector<int32_t> g_, h_, parent_;
  std::vector<uint32_t> openMark_, closeMark_, order_;
  std::vector<Entry> heap_;
  std::vector<int32_t> path_;
  uint32_t search_ = 0;
};

Map MakeMap(int32_t side, unsigned seed) {
  for (;; ++seed) {
    std::mt19937 rng(seed);
    Map m{side, AStar::ByteMap(side, std::vector<uint8_t>(side))};
    for (auto& column : m.cells)
      for (auto& cell : column) cell = rng() % 10 < 3 ? 1 : 0;
    m.cells[0][0] = 0;
    m.cells[side - 1][side - 1] = 0;
    HeapAStar probe(m);
    if (!probe.Find(0, 0, side - 1, side - 1).empty()) return m;
  }
}

bool SamePath(AStar& host, HeapAStar& floor, int32_t side) {
  host.FindingPath({0, 0}, {static_cast<float>(side - 1), static_cast<float>(side - 1)});
  const auto& expected = floor.Find(0, 0, side - 1, side - 1);
  const auto& got = host.GetPath().items;
  if (got.size() != expected.size()) return false;
  for (size_t i = 0; i < got.size(); ++i)
    if (floor.Index(got[i]->x, got[i]->y) != expected[i]) return false;
  return true;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Each iteration is one pair: a batch of floor searches, then a batch of host searches.
void BM_FindingPath(benchmark::State& state) {
  const auto side = static_cast<int32_t>(state.range(0));
  const Map map = MakeMap(side, 18);
  AStar host;
  host.Init(map.cells, side, side);
  HeapAStar floor(map);
  if (!SamePath(host, floor, side)) {
    state.SkipWithError("the host's path differs from the floor's");
    return;
  }
  const int batch = side <= 16 ? 400 : side <= 64 ? 40 : 4;
  const engine::Vector2 start{0, 0};
  const engine::Vector2 end{static_cast<float>(side - 1), static_cast<float>(side - 1)};
  using Clock = std::chrono::steady_clock;
  std::vector<double> floorUs, hostUs, ratios;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < batch; ++i) benchmark::DoNotOptimize(floor.Find(0, 0, side - 1, side - 1).data());
    const auto t1 = Clock::now();
    for (int i = 0; i < batch; ++i) {
      host.FindingPath(start, end);
      benchmark::DoNotOptimize(host.GetPath().items.data());
    }
    const auto t2 = Clock::now();
    const double f = std::chrono::duration<double, std::micro>(t1 - t0).count() / batch;
    const double h = std::chrono::duration<double, std::micro>(t2 - t1).count() / batch;
    floorUs.push_back(f);
    hostUs.push_back(h);
    ratios.push_back(h / f);
  }
  state.counters["floor_us"] = Median(floorUs);
  state.counters["host_us"] = Median(hostUs);
  state.counters["ratio"] = Median(ratios);
  state.counters["path_len"] = static_cast<double>(host.GetPath().items.size());
  state.counters["closed"] = static_cast<double>(host.m_CloseSet.Count());
}
BENCHMARK(BM_FindingPath)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
