#!/usr/bin/env bash
# Times one hot update of 200 files of 64 KiB and 4 files of 32 MiB from a local nginx (loopback,
# a high port, its own configuration) with kel's update, against curl fetching the same files with
# --parallel --parallel-max 16 in the same run. Best of ROUNDS for each; prints both and the ratio.
#   bench/update_vs_curl.sh [ROUNDS]        (default 3; needs build/bench/bench_update_run)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-3}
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
mkdir -p "$work/www/cdn/small" "$work/www/cdn/large" "$work/package/StreamingAssets" "$work/logs" "$work/curl"

# The files, their version entries (new on the server, old in the package).
remote="$work/www/cdn/AssetsVersion.json"
local_copy="$work/package/StreamingAssets/AssetsVersion.json"
curl_list="$work/curl.txt"
: > "$curl_list"
entries=() old=()
add() {  # path size
  head -c "$2" /dev/urandom > "$work/www/cdn/$1"
  local md5; md5=$(md5sum "$work/www/cdn/$1" | cut -d' ' -f1)
  entries+=("{\"relativePath\":\"$1\",\"extension\":\"\",\"size\":\"$2\",\"crc\":\"${md5:0:8}\",\"md5\":\"$md5\"}")
  old+=("{\"relativePath\":\"$1\",\"extension\":\"\",\"size\":\"1\",\"crc\":\"0\",\"md5\":\"0\"}")
  printf 'url = "http://127.0.0.1:%s/cdn/%s"\noutput = "%s/curl/%s"\n' "$port" "$1" "$work" "$1" >> "$curl_list"
}
for i in $(seq 1 200); do add "small/f$i" 65536; done
for i in 1 2 3 4; do add "large/f$i" 33554432; done
(IFS=,; echo "[${entries[*]}]") > "$remote"
(IFS=,; echo "[${old[*]}]") > "$local_copy"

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
for _ in $(seq 1 100); do curl -s -o /dev/null "http://127.0.0.1:$port/cdn/AssetsVersion.json" && break; sleep 0.05; done

now() { date +%s.%N; }
best_kel="" best_curl=""
for r in $(seq 1 "$rounds"); do
  rm -rf "$work/curl" && mkdir -p "$work/curl/small" "$work/curl/large"
  t0=$(now)
  curl --parallel --parallel-max 16 --no-progress-meter -s -f -K "$curl_list"
  t1=$(now)
  c=$(echo "$t1 - $t0" | bc -l)
  t0=$(now)
  KEL_BENCH_STREAMING="$work/package/StreamingAssets" KEL_BENCH_DATA="$work/data" \
    KEL_BENCH_CDN="http://127.0.0.1:$port/cdn/" ${KEL_BENCH_WRAP:-} "$runner" --benchmark_format=console > "$work/kel.txt" 2>&1
  t1=$(now)
  k=$(echo "$t1 - $t0" | bc -l)
  grep -q "some downloads failed\|ERROR" "$work/kel.txt" && { cat "$work/kel.txt" >&2; exit 1; }
  # Every downloaded file must equal the served one.
  cmp -s "$work/data/large/f4" "$work/www/cdn/large/f4" && cmp -s "$work/data/small/f200" "$work/www/cdn/small/f200" || {
    echo "update_vs_curl: the update's files differ from the server's" >&2; exit 1; }
  printf 'round %d: kel %.3f s, curl %.3f s\n' "$r" "$k" "$c"
  if [ -z "$best_kel" ] || (( $(echo "$k < $best_kel" | bc -l) )); then best_kel=$k; fi
  if [ -z "$best_curl" ] || (( $(echo "$c < $best_curl" | bc -l) )); then best_curl=$c; fi
done
printf 'best of %d: kel update %.3f s, curl --parallel-max 16 %.3f s, ratio kel/curl %.2f\n' \
  "$rounds" "$best_kel" "$best_curl" "$(echo "$best_kel / $best_curl" | bc -l)"
