#!/usr/bin/env bash
# build.sh <build-dir> [cmake options...] [-- targets...]: configures and builds (all targets by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: build.sh <build-dir> [cmake options...] [-- targets...]"
case "${1:-}" in
  -h|--help) echo "$usage"; exit 0 ;;
  ""|-*) echo "build.sh needs a build folder first" >&2; echo "$usage" >&2; exit 2 ;;
esac
dir=$1; shift
opts=(); targets=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--" ]; then shift; targets=("$@"); break; fi
  opts+=("$1"); shift
done
cmake -S "$root" -B "$dir" -G Ninja "${opts[@]}" >/dev/null
if [ ${#targets[@]} -gt 0 ]; then
  cmake --build "$dir" --parallel "$(nproc)" --target "${targets[@]}"
else
  cmake --build "$dir" --parallel "$(nproc)"
fi
