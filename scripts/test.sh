#!/usr/bin/env bash
# Builds and runs the test suite. With CI=true (as CI runs it) it first checks the formatting
# (scripts/format.sh --check), then runs every CI row: the default build (every header compiled on its
# own; no benchmarks), AddressSanitizer +
# UndefinedBehaviorSanitizer with only the required libraries, ThreadSanitizer on the scheduler,
# server-connection, sound and platform-bridge tests, and every fuzz harness built with clang and run
# over its seeds only (fuzz/corpus; the long runs are done by hand); warnings are errors.
# KEL_ROWS="default asan" picks rows by hand (default, asan, tsan, minimal, fuzz); KEL_JOBS sets the
# parallel jobs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ -n "${KEL_ROWS:-}" ]; then
  rows=($KEL_ROWS)
elif [ "${CI:-}" = true ]; then
  rows=(default asan tsan fuzz)
else
  rows=(default)
fi

if [ "${CI:-}" = true ]; then
  bash "$root/scripts/install-deps.sh"
  start=$(date +%s)
  echo "== format check" >&2
  bash "$root/scripts/format.sh" --check
  echo "== format check: $(( $(date +%s) - start )) s" >&2
fi

jobs=${KEL_JOBS:-$(nproc 2>/dev/null || echo 2)}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Leaks inside system libraries that are not ours to free (each listed with its reason).
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/fuzz/audio_clip_fuzz.supp:print_suppressions=0}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}

for row in "${rows[@]}"; do
  start=$(date +%s)
  echo "== row $row: build" >&2
  bash "$root/scripts/build.sh" "$row"
  if [ "$row" = fuzz ]; then
    echo "== row fuzz: replay the seeds" >&2
    for corpus in "$root"/fuzz/corpus/*/; do
      name=$(basename "$corpus")
      # -runs=0: every seed once, no mutation.
      "$root/build-fuzz/fuzz/${name}_fuzz" -runs=0 "$corpus" 2>"$root/build-fuzz/replay-$name.log" ||
        { cat "$root/build-fuzz/replay-$name.log" >&2; exit 1; }
    done
    echo "== row fuzz: $(( $(date +%s) - start )) s" >&2
    continue
  fi
  case "$row" in
    default) dir=build ;; asan) dir=build-asan ;; tsan) dir=build-tsan ;; minimal) dir=build-minimal ;;
  esac
  label_args=()
  # Tests that are too slow under a sanitizer carry the label "slow" and are skipped there.
  if [ "$row" = asan ] || [ "$row" = tsan ]; then label_args=(-LE slow); fi
  echo "== row $row: test" >&2
  (cd "$root/$dir" && ctest --output-on-failure -j "$jobs" --timeout 300 "${label_args[@]}")
  echo "== row $row: $(( $(date +%s) - start )) s" >&2
done
