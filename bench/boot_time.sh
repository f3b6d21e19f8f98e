#!/usr/bin/env bash
# Whole-process boot time of the demo package: from the start of `kel run` to the entry script's
# first line ("Entrance: the entry script starts") and to the title panel's first frame
# ("TitlePanel: first frame", logged in the panel's first LateUpdate, right before that frame is
# drawn), over several runs, each a first start on a fresh data folder. Runs use --fixed-dt, so
# the script's own 0.3 s pause on the initial panel costs 9 frames, not 0.3 s of waiting. The
# floor, measured in the same run, is the whole process of `kel --version` (start, load, exit).
#
#   bash bench/boot_time.sh [RUNS]      after bash scripts/build.sh (which packs build/demo)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kel=$root/build/kel
package=$root/build/demo
runs=${1:-10}
[ -x "$kel" ] && [ -d "$package" ] || { echo "boot_time.sh: build first (bash scripts/build.sh)" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

now_ms() { date +%s%3N; }
# The log's "[yyyy-MM-dd HH:mm:ss.fff]" stamp of the first line containing $2, in epoch ms.
stamp_ms() {
  local line
  line=$(grep -m1 -F "$2" "$1") || { echo "boot_time.sh: no line '$2' in the log" >&2; exit 1; }
  date -d "$(sed -E 's/^[^[]*\[([^]]+)\].*/\1/' <<<"$line")" +%s%3N
}
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

: > "$tmp/entry"; : > "$tmp/title"; : > "$tmp/floor"
for _ in $(seq "$runs"); do
  start=$(now_ms)
  "$kel" --version > /dev/null
  echo $(( $(now_ms) - start )) >> "$tmp/floor"

  rm -rf "$tmp/data" "$tmp/log"
  start=$(now_ms)
  "$kel" run "$package" --frontend headless --fixed-dt --frames 40 --data "$tmp/data" --log "$tmp/log" \
    > /dev/null 2>&1 < /dev/null
  echo $(( $(stamp_ms "$tmp/log" "Entrance: the entry script starts") - start )) >> "$tmp/entry"
  echo $(( $(stamp_ms "$tmp/log" "TitlePanel: first frame") - start )) >> "$tmp/title"
done

report() { printf '%-34s median %4s ms   min %4s ms   max %4s ms\n' "$1" "$(median < "$2")" \
  "$(sort -n "$2" | head -1)" "$(sort -n "$2" | tail -1)"; }
echo "kel run of the demo, $runs runs (first start each, --fixed-dt):"
report "to the entry script's first line" "$tmp/entry"
report "to the title panel's first frame" "$tmp/title"
report "floor: kel --version, whole process" "$tmp/floor"
