#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (--build-only: stops after the build).
# --sanitize: the same in a second build tree with AddressSanitizer and UndefinedBehaviorSanitizer, but for the
# tests labelled shots (drawing and saving screenshots) and plain-only (long runs of what shorter ones cover
# there); the first pass runs them. When build/ holds this checkout's atlases, the sanitizer tree copies them
# rather than drawing them again with a debug artgen.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: test.sh [--sanitize] [--build-only]"
sanitize=""; build_only=""
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=1 ;;
    --build-only) build_only=1 ;;
    -h|--help) echo "$usage"; exit 0 ;;
    *) echo "unknown option $arg" >&2; echo "$usage" >&2; exit 2 ;;
  esac
done
"$root/scripts/deps.sh"
dir="$root/build"
opts=(-DGAME_WERROR=ON -DGAME_BUILD_TESTS=ON)
skip=postgresql
if [ -n "$sanitize" ]; then
  dir="$root/build-asan"
  opts+=(-DGAME_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  skip="postgresql|shots|plain-only"
  atlases=""
  if [ -f "$root/build/build.ninja" ]; then
    # No configure step here: .ci/run may be running the first tree's tests at the same time.
    cmake --build "$root/build" --target atlases
    atlases="$root/build/assets/atlases"
  fi
  opts+=("-DGAME_PREBUILT_ATLASES=$atlases")
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS="suppressions=$root/tests/support/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
"$root/scripts/build.sh" "$dir" "${opts[@]}"
[ -z "$build_only" ] || exit 0
cd "$dir"
# The PostgreSQL cases (label postgresql) start a cluster of their own; .ci/run runs them apart.
ctest --output-on-failure --parallel "$(nproc)" --timeout 600 -LE "$skip"
