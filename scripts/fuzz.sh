#!/usr/bin/env bash
# fuzz.sh [seconds]: builds the stream reader's fuzz target with clang (libFuzzer, ASan, UBSan) and runs
# it for a bounded time on the golden streams as seeds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: fuzz.sh [seconds]   (default 45; the build and corpus go to build-fuzz/)"
case "${1:-45}" in
  -h|--help) echo "$usage"; exit 0 ;;
  *[!0-9]*) echo "fuzz.sh: the time is a whole number of seconds" >&2; echo "$usage" >&2; exit 2 ;;
esac
seconds=${1:-45}
out="$root/build-fuzz"
mkdir -p "$out/corpus"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$root" \
  "$root/tools/fuzz/NrbfReaderFuzz.cpp" "$root"/platform/nrbf/*.cpp "$root/engine/Log.cpp" \
  -o "$out/nrbf_reader_fuzz"
seeds="${GAME_SHARED_DIR:-$root/../shared}/spec-data/nrbf"
if compgen -G "$seeds/*.bin" >/dev/null; then cp "$seeds"/*.bin "$out/corpus/"; fi
"$out/nrbf_reader_fuzz" "$out/corpus" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
  -print_final_stats=1 2>&1 | tail -n 15
