#!/usr/bin/env bash
# Formats our C++ sources with clang-format (style in .clang-format).
#   scripts/format.sh           rewrites every file that is not formatted
#   scripts/format.sh --check   changes nothing; lists the files that are not formatted and exits 1
# The files: *.h and *.cpp under src app tests bench tools examples fuzz.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

check=0
case "${1:-}" in
  --check) check=1 ;;
  "") ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac

clang_format=${CLANG_FORMAT:-clang-format}
if ! command -v "$clang_format" >/dev/null; then
  echo "scripts/format.sh: $clang_format not found (scripts/install-deps.sh installs it)" >&2
  exit 2
fi

dirs=()
for d in src app tests bench tools examples fuzz; do [ -d "$d" ] && dirs+=("$d"); done
mapfile -d '' files < <(find "${dirs[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
jobs=${KEL_JOBS:-$(nproc 2>/dev/null || echo 2)}

if [ "$check" = 0 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -r -n 16 -P "$jobs" "$clang_format" -i
  exit 0
fi

# clang-format --dry-run warns at each place it would change, "FILE:LINE:COL: warning: code should
# be clang-formatted". A batch of files per process, since starting it costs more than formatting a
# file; each batch writes its own report so that parallel batches do not interleave.
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
printf '%s\0' "${files[@]}" | xargs -0 -r -n 32 -P "$jobs" sh -c \
  'exec "$0" --dry-run "$@" 2>"$(mktemp "'"$reports"'/batch.XXXXXX")"' "$clang_format"
unformatted=$(cat "$reports"/batch.* /dev/null |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: \(warning\|error\): code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$unformatted" ]; then
  count=$(printf '%s\n' "$unformatted" | wc -l)
  echo "scripts/format.sh: $count of ${#files[@]} files are not formatted (bash scripts/format.sh rewrites them):" >&2
  printf '  %s\n' $unformatted >&2
  exit 1
fi
echo "scripts/format.sh: ${#files[@]} files formatted" >&2
