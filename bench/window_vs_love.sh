#!/usr/bin/env bash
# The window frontend's frame for the 200 x 60 grid against its floor (clear and swap) and
# against the same grid drawn by LÖVE (Debian's love, 11.4), on one Xvfb display in one go.
#   bash bench/window_vs_love.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
command -v xvfb-run >/dev/null || { echo "window_vs_love: needs xvfb-run (xvfb)" >&2; exit 2; }
command -v love >/dev/null || { echo "window_vs_love: needs love (apt-get install love)" >&2; exit 2; }
xvfb-run -a -s "-screen 0 2048x1280x24" bash -c '
  "$1/bench/bench_window_frame" --benchmark_counters_tabular=true
  timeout 120 love "$2/bench/love_grid"
' _ "$build" "$root"
