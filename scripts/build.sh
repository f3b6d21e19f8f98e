#!/usr/bin/env bash
# Configures (once) and builds one build row incrementally.
#   scripts/build.sh [ROW]   ROW: default | asan | tsan | minimal | fuzz
#     default  the build a developer runs; also compiles the benchmarks (not under CI=true, which runs
#              none) and every header on its own
#     asan     AddressSanitizer + UndefinedBehaviorSanitizer, with only the required libraries (the
#              optional ones' headers poisoned, as in minimal): one build proves both
#     tsan     ThreadSanitizer; builds only the tests it runs: the scheduler, the server connection,
#              the sound ring and the platform bridge (answers from platform threads)
#     minimal  only the required libraries, no sanitizer (by hand; CI has the asan row for it)
#     fuzz     every libFuzzer harness (fuzz/), with clang, libFuzzer, ASan and UBSan; no tests
# The sanitizer rows compile the engine and host libraries in unity batches (KEL_UNITY): they are
# built cold in CI, where that takes less than half the time.
# Extra CMake options for the row come from the environment as KEL_CMAKE_ARGS; KEL_JOBS sets the
# number of parallel jobs (default: all cores). With CI=true warnings are errors.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
row=${1:-default}

targets=()
case "$row" in
  default) dir=build;         opts=(-DKEL_HEADER_CHECK=ON) ;;
  asan)    dir=build-asan;    opts=(-DKEL_SANITIZE=address,undefined -DKEL_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -DKEL_WITH_SDL=OFF -DKEL_UNITY=ON) ;;
  tsan)    dir=build-tsan;    opts=(-DKEL_SANITIZE=thread -DKEL_BUILD_BENCH=OFF "-DKEL_TEST_DIRS=tasks;net;audio;sdk" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEL_UNITY=ON)
           targets=(test_tasks test_net test_audio test_sdk) ;;
  minimal) dir=build-minimal; opts=(-DKEL_WITH_SDL=OFF -DKEL_BUILD_BENCH=OFF) ;;
  fuzz)    dir=build-fuzz;    opts=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKEL_BUILD_TESTS=OFF
                                    -DKEL_BUILD_BENCH=OFF -DKEL_WITH_SDL=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo)
           targets=(kel_fuzz_all) ;;
  *) echo "scripts/build.sh: unknown row '$row' (default, asan, tsan, minimal, fuzz)" >&2; exit 2 ;;
esac
if [ "${CI:-}" = true ]; then
  opts+=(-DKEL_WERROR=ON)
  # CI runs no benchmark, so it does not spend its cold build on them (bench/run_all.py builds them).
  if [ "$row" = default ]; then opts+=(-DKEL_BUILD_BENCH=OFF); fi
fi

poison=0
if [ "$row" = minimal ] || [ "$row" = asan ]; then poison=1; fi
if [ "$poison" = 1 ]; then KEL_MINIMAL=1 bash "$root/scripts/install-deps.sh"; else bash "$root/scripts/install-deps.sh"; fi

jobs=${KEL_JOBS:-$(nproc 2>/dev/null || echo 2)}
# Clones in other folders (CI's fresh clone) share the compiler cache.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=true
if [ "$poison" = 1 ]; then
  # Headers of optional libraries that fail to compile when included: the row then proves that
  # nothing reaches an optional library except behind its KEL_HAVE_* switch.
  mkdir -p "$root/$dir/poison/SDL2"
  echo '#error "an optional library (SDL2) is used without KEL_HAVE_SDL"' > "$root/$dir/poison/SDL2/SDL.h"
  opts+=("-DCMAKE_CXX_FLAGS=-I$root/$dir/poison")
fi
if [ ! -f "$root/$dir/build.ninja" ]; then
  cmake -S "$root" -B "$root/$dir" -G Ninja "${opts[@]}" ${KEL_CMAKE_ARGS:-} >/dev/null
fi
if [ ${#targets[@]} -gt 0 ]; then
  cmake --build "$root/$dir" -j "$jobs" --target "${targets[@]}"
else
  cmake --build "$root/$dir" -j "$jobs"
fi
