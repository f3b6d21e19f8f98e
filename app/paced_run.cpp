#include "app/paced_run.h"

#include <chrono>
#include <thread>

namespace kel::app {

void run_paced(engine::Runtime& runtime, double fixed_dt) {
  using Wall = std::chrono::steady_clock;
  const auto step = std::chrono::duration_cast<Wall::duration>(std::chrono::duration<double>(fixed_dt));
  Wall::time_point next = Wall::now();
  while (!runtime.quitting()) {
    runtime.run(1, fixed_dt);
    next += step;
    const auto now = Wall::now();
    if (next > now) {
      std::this_thread::sleep_until(next);
    } else if (now - next > 4 * step) {
      next = now;  // far behind: keep the step length from here instead of racing to catch up
    }
  }
}

}  // namespace kel::app
