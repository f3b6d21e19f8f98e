#!/usr/bin/env bash
# Configures (once) and builds one build row incrementally.
#   scripts/build.sh [ROW]   ROW: default | asan | tsan | minimal
# Extra CMake options for the row come from the environment as KEL_CMAKE_ARGS.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
row=${1:-default}

case "$row" in
  default) dir=build;         opts=() ;;
  asan)    dir=build-asan;    opts=(-DKEL_SANITIZE=address,undefined -DKEL_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug) ;;
  tsan)    dir=build-tsan;    opts=(-DKEL_SANITIZE=thread -DKEL_BUILD_BENCH=OFF "-DKEL_TEST_DIRS=tasks;net" -DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  minimal) dir=build-minimal; opts=(-DKEL_WITH_SDL=OFF -DKEL_BUILD_BENCH=OFF) ;;
  *) echo "scripts/build.sh: unknown row '$row' (default, asan, tsan, minimal)" >&2; exit 2 ;;
esac

if [ "$row" = minimal ]; then KEL_MINIMAL=1 bash "$root/scripts/install-deps.sh"; else bash "$root/scripts/install-deps.sh"; fi

jobs=$(nproc 2>/dev/null || echo 2)
# Clones in other folders (CI's fresh clone) share the compiler cache.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
if [ "$row" = minimal ]; then
  # Headers of optional libraries that fail to compile when included: the minimal row then proves
  # that nothing reaches an optional library except behind its KEL_HAVE_* switch.
  mkdir -p "$root/$dir/poison/SDL2"
  echo '#error "an optional library (SDL2) is used without KEL_HAVE_SDL"' > "$root/$dir/poison/SDL2/SDL.h"
  opts+=("-DCMAKE_CXX_FLAGS=-I$root/$dir/poison")
fi
if [ ! -f "$root/$dir/build.ninja" ]; then
  cmake -S "$root" -B "$root/$dir" -G Ninja "${opts[@]}" ${KEL_CMAKE_ARGS:-} >/dev/null
fi
cmake --build "$root/$dir" -j "$jobs"
