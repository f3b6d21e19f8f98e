#!/usr/bin/env bash
# The main job: builds kel and runs it. Arguments are passed to kel (default: --help).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh" default >&2
if [ $# -eq 0 ]; then set -- --help; fi
exec "$root/build/kel" "$@"
