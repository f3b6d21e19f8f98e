// Paired benchmarks: a host path and its floor timed in alternating batches in one process, the
// figure being the median of the per-pair ratios. Timings of two separate runs on these machines
// differ by more than the effects we measure; two batches taken back to back see the same load.
//
// A program registers its pairs with KEL_PAIR and ends with KEL_BENCH_MAIN(), which runs its
// Google Benchmark functions (figures without a floor: parts, counts) and then its pairs.
// bench/run_all.py runs every bench program and prints one markdown table of all of them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace kel::bench {

// Seconds on the steady clock.
double Now();

// One side of a pair: runs the measured operation n times and returns the seconds it took. Made
// from a callable taking n: one returning void is timed around the call; one returning double
// times itself (when each operation needs untimed preparation) and returns the seconds.
class Side {
 public:
  Side() = default;
  template <class F>
  Side(F f) {  // NOLINT(google-explicit-constructor): sides are written as lambdas
    if constexpr (std::is_same_v<std::invoke_result_t<F&, int64_t>, double>) {
      run_ = std::move(f);
    } else {
      run_ = [f = std::move(f)](int64_t n) mutable {
        const double start = Now();
        f(n);
        return Now() - start;
      };
    }
  }
  double operator()(int64_t n) { return run_(n); }
  explicit operator bool() const { return static_cast<bool>(run_); }

 private:
  std::function<double(int64_t)> run_;
};

// What a pair's fixture gives the runner. The fixture lives as long as the two sides (capture it
// in them, by shared_ptr), so it is made once per pair and both sides share its state.
struct Sides {
  Side floor;
  Side path;
  // Added to the floor's description (for instance which of two ways was faster here).
  std::string floor_note{};
  // Called once after the rounds; what it returns is added to the row (counts, checks).
  std::function<std::string()> note{};
  // Set when the pair cannot run here; the row reports it instead of figures.
  std::string error{};
};

struct PairInfo {
  std::string name;     // program-unique, dotted: "ascii.render"
  std::string what{};   // the host path, as the table shows it
  std::string floor{};  // the floor, as the table shows it
  // One operation of a side covers `items` of `item` (a loop of 1000 calls: 1000 "call"); the
  // figures are per item.
  double items = 1;
  std::string item = "op";
  std::function<Sides()> make{};
};

int Register(PairInfo info);

// Runs the program: its Google Benchmark functions, then its pairs. Flags of its own (removed
// before Google Benchmark sees the rest):
//   --pairs=SUBSTRING   only pairs whose name contains it ("" none); --pairs_only: no others
//   --pair_rounds=N     pairs of batches per pair (default 15)
//   --pair_batch_ms=MS  the target duration of one batch (default 10)
// With KEL_BENCH_JSON=1 in the environment each pair is also printed as one JSON line starting
// with {"kel_pair": (bench/run_all.py reads them).
int Main(int argc, char** argv);

}  // namespace kel::bench

#define KEL_BENCH_CAT2(a, b) a##b
#define KEL_BENCH_CAT(a, b) KEL_BENCH_CAT2(a, b)
#define KEL_PAIR(...) \
  static const int KEL_BENCH_CAT(kel_pair_, __LINE__) [[maybe_unused]] = ::kel::bench::Register(__VA_ARGS__)
#define KEL_BENCH_MAIN() \
  int main(int argc, char** argv) { return ::kel::bench::Main(argc, argv); }
