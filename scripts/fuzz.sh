#!/usr/bin/env bash
# fuzz.sh [seconds]: builds the fuzz targets with clang (libFuzzer, ASan, UBSan) and runs each for a
# bounded time: the stream reader on the golden streams as seeds, the room protocol's frame decoder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-45}
out="$root/build-fuzz"
mkdir -p "$out/corpus" "$out/frames" "$out/gen"
flags=(-std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$root")
clang++ "${flags[@]}" "$root/tools/fuzz/NrbfReaderFuzz.cpp" "$root"/platform/nrbf/*.cpp "$root/engine/Log.cpp" \
  -o "$out/nrbf_reader_fuzz"
protoc --proto_path="$root" --cpp_out="$out/gen" "$root/platform/wire/wire.proto"
clang++ "${flags[@]}" -I"$out/gen" "$root/tools/fuzz/FrameDecoderFuzz.cpp" "$root/platform/wire/Value.cpp" \
  "$out/gen/platform/wire/wire.pb.cc" -lprotobuf-lite -o "$out/frame_decoder_fuzz"
seeds="${GAME_SHARED_DIR:-$root/../shared}/spec-data/nrbf"
if compgen -G "$seeds/*.bin" >/dev/null; then cp "$seeds"/*.bin "$out/corpus/"; fi
"$out/nrbf_reader_fuzz" "$out/corpus" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
  -print_final_stats=1 2>&1 | tail -n 15
"$out/frame_decoder_fuzz" "$out/frames" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
  -print_final_stats=1 2>&1 | tail -n 15
