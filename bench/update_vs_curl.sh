#!/usr/bin/env bash
# Times kel's hot update against curl on the same files from a local nginx (loopback, a high port,
# its own configuration), two sets timed apart: 200 files of 64 KiB, and 4 files of 32 MiB.
# curl fetches with --parallel --parallel-max 16, kel's update with at most 16 transfers at once.
# Each round runs both tools on each set, in turns (which goes first alternates); before each
# timed process its output directory is emptied, outside the timer, and after it every file of the
# set is compared with the served one, also outside the timer. Prints the medians of each tool
# and the median of the per-round ratios kel/curl.
#   bench/update_vs_curl.sh [ROUNDS]        (default 9; needs build/bench/bench_update_run)
# With KEL_BENCH_JSON=1 it also prints one {"kel_pair": ...} line per set for bench/run_all.py.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-9}
port=${KEL_BENCH_PORT:-18931}
runner="$root/build/bench/bench_update_run"
[ -x "$runner" ] || { echo "update_vs_curl: build first (bash scripts/build.sh)" >&2; exit 2; }

if ! command -v nginx >/dev/null && [ ! -x /usr/sbin/nginx ]; then
  sudo_cmd=""; [ "$(id -u)" = 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get install -y -qq nginx-light >/dev/null
fi
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)

work=$(mktemp -d /tmp/kel_update_bench.XXXXXX)
cleanup() {
  [ -f "$work/nginx.pid" ] && kill "$(cat "$work/nginx.pid")" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"  # nginx's workers read the files as another user
mkdir -p "$work/logs"

# One set: its files under www/SET/ (paths DIR/fN), the new version file beside them, the old one
# in the set's package, curl's list, and the MD5 list every tool's output is checked against.
make_set() {  # set dir count size
  local set=$1 dir=$2 count=$3 size=$4 entries=() old=() i
  mkdir -p "$work/www/$set/$dir" "$work/pkg_$set/StreamingAssets"
  : > "$work/$set.curl"; : > "$work/$set.md5"
  for i in $(seq 1 "$count"); do
    local rel="$dir/f$i" md5
    head -c "$size" /dev/urandom > "$work/www/$set/$rel"
    md5=$(md5sum "$work/www/$set/$rel" | cut -d' ' -f1)
    entries+=("{\"relativePath\":\"$rel\",\"extension\":\"\",\"size\":\"$size\",\"crc\":\"${md5:0:8}\",\"md5\":\"$md5\"}")
    old+=("{\"relativePath\":\"$rel\",\"extension\":\"\",\"size\":\"1\",\"crc\":\"0\",\"md5\":\"0\"}")
    printf 'url = "http://127.0.0.1:%s/%s/%s"\noutput = "%s"\n' "$port" "$set" "$rel" "$rel" >> "$work/$set.curl"
    printf '%s  %s\n' "$md5" "$rel" >> "$work/$set.md5"
  done
  (IFS=,; echo "[${entries[*]}]") > "$work/www/$set/AssetsVersion.json"
  (IFS=,; echo "[${old[*]}]") > "$work/pkg_$set/StreamingAssets/AssetsVersion.json"
}
make_set small small 200 65536
make_set large large 4 33554432

cat > "$work/nginx.conf" <<CONF
worker_processes 4;
pid $work/nginx.pid;
error_log $work/logs/error.log;
events { worker_connections 1024; }
http {
  access_log off;
  sendfile on;
  tcp_nopush on;
  keepalive_requests 100000;
  types { }
  default_type application/octet-stream;
  client_body_temp_path $work/logs;
  proxy_temp_path $work/logs;
  fastcgi_temp_path $work/logs;
  uwsgi_temp_path $work/logs;
  scgi_temp_path $work/logs;
  server { listen 127.0.0.1:$port; root $work/www; }
}
CONF
"$nginx_bin" -p "$work" -c "$work/nginx.conf"
for _ in $(seq 1 100); do curl -s -o /dev/null "http://127.0.0.1:$port/small/AssetsVersion.json" && break; sleep 0.05; done

now() { date +%s.%N; }
# Every file of the set in DIR must equal the served one.
check() {  # set dir tool
  (cd "$2" && md5sum --quiet -c "$work/$1.md5") >/dev/null 2>&1 || {
    echo "update_vs_curl: $3's files of the $1 set differ from the server's" >&2; exit 1; }
}
run_curl() {  # set -> seconds
  rm -rf "$work/out_curl" && mkdir -p "$work/out_curl"
  local t0 t1
  t0=$(now)
  (cd "$work/out_curl" && curl --parallel --parallel-max 16 --create-dirs --no-progress-meter -s -f -K "$work/$1.curl")
  t1=$(now)
  check "$1" "$work/out_curl" curl
  echo "$t1 - $t0" | bc -l
}
run_kel() {  # set -> seconds
  rm -rf "$work/out_kel"
  local t0 t1
  t0=$(now)
  KEL_BENCH_STREAMING="$work/pkg_$1/StreamingAssets" KEL_BENCH_DATA="$work/out_kel" \
    KEL_BENCH_CDN="http://127.0.0.1:$port/$1/" ${KEL_BENCH_WRAP:-} "$runner" --benchmark_format=console \
    > "$work/kel.txt" 2>&1
  t1=$(now)
  grep -q "some downloads failed\|ERROR\|not empty" "$work/kel.txt" && { cat "$work/kel.txt" >&2; exit 1; }
  check "$1" "$work/out_kel" kel
  echo "$t1 - $t0" | bc -l
}

median() { sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
quartile() { sort -g | awk -v q="$1" '{a[NR]=$1} END {i=1+q*(NR-1); lo=int(i); hi=(lo<NR?lo+1:lo); print a[lo]+(a[hi]-a[lo])*(i-lo)}'; }

for set in small large; do : > "$work/$set.kel"; : > "$work/$set.curlt"; : > "$work/$set.ratio"; done
for r in $(seq 1 "$rounds"); do
  for set in small large; do
    if (( r % 2 )); then c=$(run_curl $set); k=$(run_kel $set); else k=$(run_kel $set); c=$(run_curl $set); fi
    echo "$k" >> "$work/$set.kel"; echo "$c" >> "$work/$set.curlt"
    echo "$k / $c" | bc -l >> "$work/$set.ratio"
    printf 'round %d, %s set: kel %.3f s, curl %.3f s, ratio %.2f\n' "$r" "$set" "$k" "$c" "$(echo "$k / $c" | bc -l)"
  done
done

describe() {
  case $1 in
    small) echo "200 files of 64 KiB" ;;
    large) echo "4 files of 32 MiB" ;;
  esac
}
for set in small large; do
  k=$(median < "$work/$set.kel"); c=$(median < "$work/$set.curlt"); ratio=$(median < "$work/$set.ratio")
  q1=$(quartile 0.25 < "$work/$set.ratio"); q3=$(quartile 0.75 < "$work/$set.ratio")
  printf '%s set (%s), median of %d rounds: kel update %.3f s, curl %.3f s, ratio kel/curl %.2f (q1-q3 %.2f-%.2f)\n' \
    "$set" "$(describe $set)" "$rounds" "$k" "$c" "$ratio" "$q1" "$q3"
  if [ "${KEL_BENCH_JSON:-}" = 1 ]; then
    printf '{"kel_pair":"update.%s","what":"Hot update from nginx on loopback, %s: version file fetched and compared, every file downloaded (at most 16 at once) and checked by size and MD5, the device copy written; whole process","floor":"curl --parallel --parallel-max 16 fetching the same files, whole process","item":"update","note":"","error":"","path_s":%.6f,"floor_s":%.6f,"ratio":%.4f,"ratio_q1":%.4f,"ratio_q3":%.4f,"rounds":%d}\n' \
      "$set" "$(describe $set)" "$k" "$c" "$ratio" "$q1" "$q3" "$rounds"
  fi
done
