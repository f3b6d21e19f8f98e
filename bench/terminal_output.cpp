// What the terminal frontend writes per frame for the 200 x 60 grid screen: nothing for an
// unchanged frame, and for a frame where 5% of the cells (600) changed; a full redraw is the
// baseline. Counters: bytes per frame and write() calls per frame. Output goes to /dev/null.
//   build/bench/bench_terminal_output
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include "frontend/terminal_encoder.h"
#include "frontend/terminal_frontend.h"
#include "ui_scene.h"

namespace {

struct Run {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  kel::bench::GridScene scene{rt};
  int null_fd = ::open("/dev/null", O_WRONLY);
  std::unique_ptr<kel::frontend::TerminalFrontend> term;
  Run() {
    kel::frontend::TerminalOptions o;
    o.setup_terminal = false;
    o.output_fd = null_fd;
    o.size = engine::ScreenSize{kel::bench::kScreenColumns, kel::bench::kScreenRows};
    term = std::make_unique<kel::frontend::TerminalFrontend>(o);
    scene.submit();
    term->present(rt);  // the first frame draws everything
  }
  ~Run() { ::close(null_fd); }
};

void report(benchmark::State& state, const Run& run, uint64_t bytes_before, int64_t writes_before) {
  const double frames = static_cast<double>(state.iterations());
  state.counters["bytes_per_frame"] = static_cast<double>(run.term->bytes_written() - bytes_before) / frames;
  state.counters["writes_per_frame"] = static_cast<double>(run.term->writes() - writes_before) / frames;
}

void BM_TerminalUnchangedFrame(benchmark::State& state) {
  Run run;
  const uint64_t bytes = run.term->bytes_written();
  const int64_t writes = run.term->writes();
  for (auto _ : state) {
    run.scene.submit();
    run.term->present(run.rt);
  }
  report(state, run, bytes, writes);
}
BENCHMARK(BM_TerminalUnchangedFrame)->Unit(benchmark::kMicrosecond);

void BM_TerminalFivePercentChanged(benchmark::State& state) {
  Run run;
  const int changed = kel::bench::kScreenColumns * kel::bench::kScreenRows / 20;  // 600 cells
  const uint64_t bytes = run.term->bytes_written();
  const int64_t writes = run.term->writes();
  for (auto _ : state) {
    state.PauseTiming();
    run.scene.change_cells(changed);
    state.ResumeTiming();
    run.scene.submit();
    run.term->present(run.rt);
  }
  report(state, run, bytes, writes);
}
BENCHMARK(BM_TerminalFivePercentChanged)->Unit(benchmark::kMicrosecond);

// Baseline: every frame drawn whole, as a frontend without a diff would.
void BM_TerminalFullRedrawBaseline(benchmark::State& state) {
  Run run;
  std::string out;
  kel::frontend::CellBuffer empty;
  const kel::frontend::CellBuffer& shown = run.term->frame();
  uint64_t bytes = 0;
  for (auto _ : state) {
    out.clear();
    kel::frontend::TerminalEncoder::encode(empty, shown, true, out);
    bytes += out.size();
    benchmark::DoNotOptimize(::write(run.null_fd, out.data(), out.size()));
  }
  state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TerminalFullRedrawBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
