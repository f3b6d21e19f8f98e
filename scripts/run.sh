#!/usr/bin/env bash
# The main job: builds kel (which packs the demo into build/demo) and runs the demo: in the
# terminal when there is one, else headless for a few seconds of game time with the last screen
# written to build/demo-screen.txt (and printed). The platform services (the about panel's sign-in)
# answer from the demo's sandbox. Arguments, when given, go to kel instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh" default >&2
if [ $# -gt 0 ]; then exec "$root/build/kel" "$@"; fi
sdk=$root/build/demo/Resources/SdkSandbox.json
if [ -t 0 ] && [ -t 1 ]; then
  exec "$root/build/kel" run "$root/build/demo" --sdk "$sdk"
fi
screen=$root/build/demo-screen.txt
"$root/build/kel" run "$root/build/demo" --frontend headless --fixed-dt --frames 90 --screenshot "$screen" \
  --data "$root/build/demo-data" --sdk "$sdk"
echo "kel: the demo's screen after 90 frames (3 s of game time), also in $screen:"
cat "$screen"
