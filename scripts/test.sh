#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# --sanitize: the same in a second build tree with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: test.sh [--sanitize]"
case "${1:-}" in
  ""|--sanitize) [ $# -le 1 ] || { echo "$usage" >&2; exit 2; } ;;
  -h|--help) echo "$usage"; exit 0 ;;
  *) echo "unknown option $1" >&2; echo "$usage" >&2; exit 2 ;;
esac
"$root/scripts/deps.sh"
dir="$root/build"
opts=(-DGAME_WERROR=ON -DGAME_BUILD_TESTS=ON)
if [ "${1:-}" = "--sanitize" ]; then
  dir="$root/build-asan"
  opts+=(-DGAME_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
"$root/scripts/build.sh" "$dir" "${opts[@]}"
cd "$dir"
# The PostgreSQL cases (label postgresql) start a cluster of their own; .ci/run runs them apart. The long
# play-through runs (label acceptance-long) are run on demand.
ctest --output-on-failure --parallel "$(nproc)" --timeout 600 -LE "postgresql|acceptance-long"
