#!/usr/bin/env bash
# Whole-process boot time of the demo package: from the start of `kel run` to the entry script's
# first line ("Entrance: the entry script starts") and to the title panel's first frame
# ("TitlePanel: first frame", logged in the panel's first LateUpdate, right before that frame is
# drawn), over several runs, each a first start on a fresh data folder. Runs use --fixed-dt, so
# the script's own 0.3 s pause on the initial panel costs 9 frames, not 0.3 s of waiting. The
# floor, measured in turns with them, is the whole process of `lua5.4 -e ''` (start, load, exit);
# `kel --version` is timed beside it. Ratios are medians of the per-round ratios.
# With KEL_BENCH_JSON=1 it also prints {"kel_pair": ...} lines for bench/run_all.py.
#
#   bash bench/boot_time.sh [RUNS]      after bash scripts/build.sh (which packs build/demo)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kel=$root/build/kel
package=$root/build/demo
runs=${1:-15}
[ -x "$kel" ] && [ -d "$package" ] || { echo "boot_time.sh: build first (bash scripts/build.sh)" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if ! command -v lua5.4 >/dev/null; then
  sudo_cmd=""; [ "$(id -u)" = 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get install -y -qq lua5.4 >/dev/null
fi

# Milliseconds since the epoch, with microseconds, read without starting a process.
now_ms() { local t=${EPOCHREALTIME/[.,]/}; echo "${t:0:-3}.${t: -3}"; }
# The log's "[yyyy-MM-dd HH:mm:ss.fff]" stamp of the first line containing $2, in epoch ms.
stamp_ms() {
  local line
  line=$(grep -m1 -F "$2" "$1") || { echo "boot_time.sh: no line '$2' in the log" >&2; exit 1; }
  date -d "$(sed -E 's/^[^[]*\[([^]]+)\].*/\1/' <<<"$line")" +%s%3N
}
ms_since() { echo "$1 - $2" | bc -l; }
median() { sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
quartile() { sort -g | awk -v q="$1" '{a[NR]=$1} END {i=1+q*(NR-1); lo=int(i); hi=(lo<NR?lo+1:lo); print a[lo]+(a[hi]-a[lo])*(i-lo)}'; }

: > "$tmp/entry"; : > "$tmp/title"; : > "$tmp/version"; : > "$tmp/floor"
for r in $(seq "$runs"); do
  # The floor and the three figures of one round are taken back to back; the floor goes first in
  # odd rounds and last in even ones.
  floor() {
    local start; start=$(now_ms)
    lua5.4 -e '' > /dev/null
    ms_since "$(now_ms)" "$start" >> "$tmp/floor"
  }
  (( r % 2 )) && floor
  start=$(now_ms)
  "$kel" --version > /dev/null
  ms_since "$(now_ms)" "$start" >> "$tmp/version"

  rm -rf "$tmp/data" "$tmp/log"
  start=$(now_ms)
  "$kel" run "$package" --frontend headless --fixed-dt --frames 40 --data "$tmp/data" --log "$tmp/log" \
    > /dev/null 2>&1 < /dev/null
  ms_since "$(stamp_ms "$tmp/log" "Entrance: the entry script starts")" "$start" >> "$tmp/entry"
  ms_since "$(stamp_ms "$tmp/log" "TitlePanel: first frame")" "$start" >> "$tmp/title"
  (( r % 2 )) || floor
done
paste "$tmp/version" "$tmp/floor" | awk '{print $1 / $2}' > "$tmp/version.ratio"
paste "$tmp/entry" "$tmp/floor" | awk '{print $1 / $2}' > "$tmp/entry.ratio"
paste "$tmp/title" "$tmp/floor" | awk '{print $1 / $2}' > "$tmp/title.ratio"

report() {  # label file [ratio file]
  printf '%-38s median %6.2f ms   min %6.2f ms   max %6.2f ms' "$1" "$(median < "$2")" \
    "$(sort -g "$2" | head -1)" "$(sort -g "$2" | tail -1)"
  [ -n "${3:-}" ] && printf '   ratio to the floor %.2f (q1-q3 %.2f-%.2f)' "$(median < "$3")" \
    "$(quartile 0.25 < "$3")" "$(quartile 0.75 < "$3")"
  printf '\n'
}
echo "kel run of the demo, $runs runs (first start each, --fixed-dt); floor: lua5.4 -e '', whole process:"
report "to the entry script's first line" "$tmp/entry" "$tmp/entry.ratio"
report "to the title panel's first frame" "$tmp/title" "$tmp/title.ratio"
report "kel --version, whole process" "$tmp/version" "$tmp/version.ratio"
report "floor: lua5.4 -e '', whole process" "$tmp/floor"

if [ "${KEL_BENCH_JSON:-}" = 1 ]; then
  row() {  # name what file
    printf '{"kel_pair":"%s","what":"%s","floor":"`lua5.4 -e %s`, whole process","item":"start","note":"","error":"","path_s":%s,"floor_s":%s,"ratio":%s,"ratio_q1":%s,"ratio_q3":%s,"rounds":%d}\n' \
      "$1" "$2" "''" "$(awk -v v="$(median < "$3")" 'BEGIN {printf "%.6f", v / 1000}')" \
      "$(awk -v v="$(median < "$tmp/floor")" 'BEGIN {printf "%.6f", v / 1000}')" \
      "$(median < "$3.ratio")" "$(quartile 0.25 < "$3.ratio")" "$(quartile 0.75 < "$3.ratio")" "$runs"
  }
  row boot.title "Start of \`kel run\` of the demo (first start, headless, --fixed-dt) to the title panel's first frame" "$tmp/title"
  row boot.entry "Start of \`kel run\` of the demo to the entry script's first line" "$tmp/entry"
  row boot.version "\`kel --version\`, whole process" "$tmp/version"
fi
