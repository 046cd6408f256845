#!/usr/bin/env bash
# fuzz.sh [--build-only] [seconds]: builds the fuzz targets with clang (libFuzzer, ASan, UBSan) and runs them
# side by side, each for a bounded time: the saved forms' target on the golden streams and room forms as seeds,
# under a memory cap far below what an unbounded read would take, the room protocol's frame decoder and the web
# services' request handling. Writes only under build-fuzz/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: fuzz.sh [--build-only] [seconds]   (default 45; the build and corpus go to build-fuzz/)"
build_only=""; seconds=45
for arg in "$@"; do
  case "$arg" in
    -h|--help) echo "$usage"; exit 0 ;;
    --build-only) build_only=1 ;;
    ""|*[!0-9]*) echo "fuzz.sh: unknown option or not a whole number of seconds: $arg" >&2; echo "$usage" >&2; exit 2 ;;
    *) seconds=$arg ;;
  esac
done
out="$root/build-fuzz"
mkdir -p "$out/corpus" "$out/obj" "$out/data"
export FUZZ_FLAGS="-std=c++20 -O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined \
-I$root -DGAME_ASSETS_DIR=\"$root/assets\""
sources=("$root/tools/fuzz/SavedGameFuzz.cpp" "$root"/rules/*.cpp "$root"/platform/*.cpp
  "$root"/platform/nrbf/*.cpp "$root/engine/Log.cpp")
# One object per source, a core each; all again when a header changed since the last build.
newest_header=$(find "$root/rules" "$root/platform" "$root/engine" -name '*.h' -newer "$out/saved_game_fuzz" \
  -print -quit 2>/dev/null || true)
for src in "${sources[@]}"; do
  obj="$out/obj/$(echo "${src#"$root"/}" | tr / _).o"
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ -n "$newest_header" ]; then echo "$src $obj"; fi
done | xargs -r -P "$(nproc)" -n 2 sh -c 'clang++ $FUZZ_FLAGS -c "$0" -o "$1"'
clang++ -fsanitize=fuzzer,address,undefined "$out"/obj/*.o -lz -lcrypto -lpthread -o "$out/saved_game_fuzz" &
link=$!
# The frame decoder: its own protobuf code, generated here.
mkdir -p "$out/frames" "$out/gen" "$out/web"
protoc --proto_path="$root" --cpp_out="$out/gen" "$root/platform/wire/wire.proto"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$root" \
  -I"$out/gen" "$root/tools/fuzz/FrameDecoderFuzz.cpp" "$root/platform/wire/Value.cpp" \
  "$out/gen/platform/wire/wire.pb.cc" -lprotobuf-lite -o "$out/frame_decoder_fuzz" &
frames=$!
# The web services' request handling: forms, queries, picture names, analytics batches.
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$root" \
  -DGAME_SOURCE_DIR=\"$root\" "$root/tools/fuzz/WebServicesFuzz.cpp" "$root/server/WebServices.cpp" \
  "$root/server/ServerLog.cpp" "$root/engine/Log.cpp" -lsqlite3 -o "$out/web_services_fuzz" &
web=$!
wait $link && wait $frames && wait $web
[ -z "$build_only" ] || exit 0
seeds="${GAME_SHARED_DIR:-$root/../shared}/spec-data/nrbf"
if compgen -G "$seeds/*.bin" >/dev/null; then cp "$seeds"/*.bin "$seeds"/*.l.gz "$out/corpus/"; fi
# The three run side by side, each on one core; a target that finds a fault fails the script.
ASAN_OPTIONS=quarantine_size_mb=16 GAME_DATA_DIR="$out/data" "$out/saved_game_fuzz" "$out/corpus" \
  -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=1024 -malloc_limit_mb=64 -print_final_stats=1 \
  > "$out/saved_game.log" 2>&1 &
saved=$!
"$out/frame_decoder_fuzz" "$out/frames" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=1024 \
  -print_final_stats=1 > "$out/frame_decoder.log" 2>&1 &
frames=$!
GAME_DATA_DIR="$out/data" "$out/web_services_fuzz" "$out/web" -max_total_time="$seconds" -max_len=65536 \
  -rss_limit_mb=1024 -print_final_stats=1 > "$out/web_services.log" 2>&1 &
web=$!
status=0
for job in "saved_game $saved" "frame_decoder $frames" "web_services $web"; do
  set -- $job
  if wait "$2"; then tail -n 15 "$out/$1.log"; else tail -n 60 "$out/$1.log"; echo "fuzz target $1 failed" >&2; status=1; fi
done
exit $status
