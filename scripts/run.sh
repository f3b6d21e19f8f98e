#!/usr/bin/env bash
# The main job: builds kel (which packs the demo into build/demo, and its second content version
# into build/demo-content), starts the demo's servers (login, game and content, on free loopback
# ports; their log goes to build/demo-servers/server.log) and runs the demo against them: in the
# terminal when there is one, else headless, playing a scripted session (examples/demo_session.txt),
# with the last screen written to build/demo-screen.txt (and printed). The servers stop when the
# demo does. The platform services (the about panel's sign-in) answer from the demo's sandbox. Arguments, when given, go to
# kel instead (no servers).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh" default >&2
if [ $# -gt 0 ]; then exec "$root/build/kel" "$@"; fi

servers=$root/build/demo-servers
mkdir -p "$servers"
rm -f "$servers/ports.txt"
# Headless runs start from scratch each time, with the fights' dice fixed so the scripted session
# plays the same way; in the terminal the player's progress is kept.
dice=()
if ! { [ -t 0 ] && [ -t 1 ]; }; then rm -rf "$servers/state"; dice=(--seed 7); fi
data=$root/examples/demo_server/data
"$root/build/examples/demo_server/kel-demo-server" --login-port 0 --game-port 0 --content-port 0 \
  --accounts "$data/accounts.txt" --world "$data/world.json" --session-key "$servers/session.key" \
  --content "$root/build/demo-content/StreamingAssets" --ports-file "$servers/ports.txt" --state "$servers/state" \
  "${dice[@]}" \
  2>"$servers/server.log" &
server_pid=$!
trap 'kill -TERM "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true' EXIT
for _ in $(seq 200); do
  [ -s "$servers/ports.txt" ] && break
  kill -0 "$server_pid" 2>/dev/null || { cat "$servers/server.log" >&2; echo "kel: the demo's servers did not start" >&2; exit 1; }
  sleep 0.05
done
port() { sed -n "s/^$1=//p" "$servers/ports.txt"; }
online=(--set "m_CDNUrl=http://127.0.0.1:$(port content)/" --set "loginServer=127.0.0.1:$(port login)"
        --set "gameServer=127.0.0.1:$(port game)")

sdk=$root/build/demo/Resources/SdkSandbox.json
if [ -t 0 ] && [ -t 1 ]; then
  "$root/build/kel" run "$root/build/demo" --sdk "$sdk" "${online[@]}"
  exit
fi
screen=$root/build/demo-screen.txt
# A fresh data folder: every headless run starts as a first start, and downloads the new content.
rm -rf "$root/build/demo-data"
# The scripted session (examples/demo_session.txt): fixed steps paced in real time, as the servers
# answer in real time.
"$root/build/kel" run "$root/build/demo" --frontend headless --fixed-dt --pace --frames 5000 \
  --input "$root/examples/demo_session.txt" --screenshot "$screen" --data "$root/build/demo-data" --sdk "$sdk" \
  "${online[@]}"
echo "kel: the demo's last screen (a login, a walk, a fight and a purchase played by examples/demo_session.txt), also in $screen:"
cat "$screen"
echo "kel: the demo's servers logged (build/demo-servers/server.log):"
cat "$servers/server.log"
