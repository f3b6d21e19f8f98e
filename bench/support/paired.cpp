// The paired-benchmark runner: calibration, alternating batches, medians, and the program's main.
#include "paired.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>
#include <vector>

namespace kel::bench {

// Seconds since the clock's own epoch, so only differences between two calls mean anything; a
// steady clock never runs backwards.
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

namespace {

// The vector is built on the first call. KEL_PAIR registers from static initialisers in other
// source files, which may run before this file's own globals exist.
std::vector<PairInfo>& registry() {
  static std::vector<PairInfo> pairs;
  return pairs;
}

// filter_set tells a missing --pairs (run every pair) from an empty one (run none).
struct Options {
  std::string filter;
  bool filter_set = false;
  bool pairs_only = false;
  int rounds = 15;
  double batch_s = 0.010;
};

// After an error the figures and rounds stay 0 and only error is meaningful.
struct Result {
  double path_s = 0, floor_s = 0;  // median seconds per item
  double ratio = 0, ratio_q1 = 0, ratio_q3 = 0;
  int rounds = 0;
  std::string floor_note, note, error;
};

// Interpolates between the two nearest sorted values; v is a copy because it gets sorted, and it
// must not be empty. With 15 values and q = 0.25, at is 3.5, giving the midpoint of v[3] and v[4].
// Clamping hi keeps q = 1 and a single value in range.
double quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  const double at = q * static_cast<double>(v.size() - 1);
  const size_t lo = static_cast<size_t>(std::floor(at));
  const size_t hi = std::min(lo + 1, v.size() - 1);
  return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

// The number of operations that makes one batch of `side` last about `target` seconds (at least 1).
int64_t calibrate(Side& side, double target) {
  // Example with a 10 ms target and 1 us per operation: n goes 1, 101, 10101; the last run takes
  // about 10.1 ms and is scaled back to about 10000.
  int64_t n = 1;
  for (;;) {
    const double t = side(n);
    if (t >= target || n >= (int64_t{1} << 40)) {
      // An operation slower than the target scales to 0 here, hence the minimum of 1.
      return std::max<int64_t>(1, static_cast<int64_t>(static_cast<double>(n) * target / std::max(t, 1e-9)));
    }
    // Grow towards the target, at most 100-fold a step so one fast first call cannot overshoot.
    const double grow = t <= 0 ? 100 : std::clamp(target / t * 1.2, 2.0, 100.0);
    // Near the target the lower clamp applies: 9 ms of 10 ms would give a factor of 1.33, raised
    // to 2.
    n = static_cast<int64_t>(static_cast<double>(n) * grow) + 1;
  }
}

Result run_pair(const PairInfo& info, const Options& o) {
  Result r;
  Sides sides = info.make();
  // Calling an empty side would throw, so both are checked before calibration.
  if (!sides.error.empty() || !sides.floor || !sides.path) {
    r.error = sides.error.empty() ? "the fixture gave no sides" : sides.error;
    return r;
  }
  r.floor_note = sides.floor_note;
  // Each side gets its own count, so both batches last about equally long however different their
  // costs are.
  const int64_t nf = calibrate(sides.floor, o.batch_s);
  const int64_t np = calibrate(sides.path, o.batch_s);
  std::vector<double> ratios, paths, floors;
  for (int i = 0; i < o.rounds; ++i) {
    // Alternate which side goes first, so a drift within a pair falls on both equally.
    double tf, tp;
    if (i % 2 == 0) {
      tf = sides.floor(nf);
      tp = sides.path(np);
    } else {
      tp = sides.path(np);
      tf = sides.floor(nf);
    }
    // Dividing by count and items makes the sides comparable: 10 ms for 4000 operations of 50
    // items is 50 ns per item.
    const double pf = tf / static_cast<double>(nf) / info.items;
    const double pp = tp / static_cast<double>(np) / info.items;
    floors.push_back(pf);
    paths.push_back(pp);
    ratios.push_back(pp / std::max(pf, 1e-15));
  }
  r.rounds = o.rounds;
  r.path_s = quantile(paths, 0.5);
  r.floor_s = quantile(floors, 0.5);
  // The median of the per-round ratios, which need not equal path_s / floor_s.
  r.ratio = quantile(ratios, 0.5);
  r.ratio_q1 = quantile(ratios, 0.25);
  r.ratio_q3 = quantile(ratios, 0.75);
  if (sides.note) r.note = sides.note();
  return r;
}

// "372 us", "4.6 ns", "1.20 ms": three significant figures in the largest unit under 1000.
std::string duration(double s) {
  const char* unit = "s";
  double v = s;
  if (s < 1e-6) {
    v = s * 1e9;
    unit = "ns";
  } else if (s < 1e-3) {
    v = s * 1e6;
    unit = "us";
  } else if (s < 1) {
    v = s * 1e3;
    unit = "ms";
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, v < 10 ? "%.2f %s" : v < 100 ? "%.1f %s" : "%.0f %s", v, unit);
  return buf;
}

std::string json_string(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    // Other bytes pass through unchanged. The unsigned cast below keeps UTF-8 bytes, negative
    // where char is signed, from being taken for control characters.
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Failed pairs get a line too, with error set and zero figures.
void print_json(const PairInfo& p, const Result& r) {
  std::ostringstream os;
  os.precision(6);
  os << "{\"kel_pair\":" << json_string(p.name) << ",\"what\":" << json_string(p.what)
     << ",\"floor\":" << json_string(r.floor_note.empty() ? p.floor : p.floor + " (" + r.floor_note + ")")
     << ",\"item\":" << json_string(p.item) << ",\"note\":" << json_string(r.note)
     << ",\"error\":" << json_string(r.error) << ",\"path_s\":" << r.path_s << ",\"floor_s\":" << r.floor_s
     << ",\"ratio\":" << r.ratio << ",\"ratio_q1\":" << r.ratio_q1 << ",\"ratio_q3\":" << r.ratio_q3
     << ",\"rounds\":" << r.rounds << "}\n";
  std::fputs(os.str().c_str(), stdout);
}

// Takes our flags out of argv, leaving the rest for Google Benchmark.
Options parse(int& argc, char** argv) {
  Options o;
  int out = 1;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // Returns the text after the flag, or null if the argument doesn't start with it. An empty
    // value is still non-null, so a bare "--pairs=" counts as set.
    auto value = [&](std::string_view flag) -> const char* {
      return a.substr(0, flag.size()) == flag ? argv[i] + flag.size() : nullptr;
    };
    if (const char* v = value("--pairs=")) {
      o.filter = v;
      o.filter_set = true;
    } else if (a == "--pairs_only") {
      o.pairs_only = true;
    } else if (const char* v = value("--pair_rounds=")) {
      // At least one round, since quantile needs a value; text that isn't a number reads as 0 and
      // becomes 1.
      o.rounds = std::max(1, std::atoi(v));
    } else if (const char* v = value("--pair_batch_ms=")) {
      o.batch_s = std::max(0.01, std::atof(v)) / 1000;
    } else {
      // Compacts argv in place; out never passes i, so no unread argument is overwritten.
      argv[out++] = argv[i];
    }
  }
  argc = out;
  return o;
}

}  // namespace

// Returns a value so that KEL_PAIR can call it as the initialiser of a static int, before main.
int Register(PairInfo info) {
  registry().push_back(std::move(info));
  return static_cast<int>(registry().size());
}

int Main(int argc, char** argv) {
  // Must come before the library's own parsing, or our flags would be reported as unrecognised and
  // end the program.
  const Options o = parse(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!o.pairs_only) {
    // A program with pairs only has no Google Benchmark functions; the library's complaint that
    // none matched is not an error here.
    benchmark::ConsoleReporter display;
    std::ostringstream err;
    display.SetErrorStream(&err);
    benchmark::RunSpecifiedBenchmarks(&display);
    const std::string e = err.str();
    if (!e.empty() && e.find("Failed to match any benchmarks") == std::string::npos) std::fputs(e.c_str(), stderr);
  }
  benchmark::Shutdown();

  const char* json_env = std::getenv("KEL_BENCH_JSON");
  const bool json = json_env && std::strcmp(json_env, "1") == 0;
  bool header = false;
  for (const auto& p : registry()) {
    // The empty filter needs its own test, because find("") matches every name.
    if (o.filter_set && (o.filter.empty() || p.name.find(o.filter) == std::string::npos)) continue;
    if (!header) {
      std::printf("%-40s %12s %12s %8s  %-13s\n", "pair (per item)", "path", "floor", "ratio", "q1-q3");
      header = true;
    }
    std::fflush(stdout);
    const Result r = run_pair(p, o);
    if (json) print_json(p, r);
    // A failed pair doesn't stop the others or change the exit code.
    if (!r.error.empty()) {
      std::printf("%-40s error: %s\n", p.name.c_str(), r.error.c_str());
      continue;
    }
    char spread[40];
    std::snprintf(spread, sizeof spread, "%.2f-%.2f", r.ratio_q1, r.ratio_q3);
    std::printf("%-40s %12s %12s %7.2fx  %-13s %s\n", (p.name + " (" + p.item + ")").c_str(),
                duration(r.path_s).c_str(), duration(r.floor_s).c_str(), r.ratio, spread, r.note.c_str());
    if (!r.floor_note.empty()) std::printf("%-40s floor: %s\n", "", r.floor_note.c_str());
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace kel::bench
