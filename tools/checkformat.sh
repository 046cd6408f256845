#!/usr/bin/env bash
# checkformat.sh [--root DIR]: fails (exit 1) when a C++ file of the tree, tracked or new and not ignored,
# differs from what clang-format makes of it with the tree's .clang-format; clang-format names the places.
# Fix with: clang-format -i FILE...
set -euo pipefail
usage="usage: checkformat.sh [--root DIR]   (default: this script's project)"
root=$(cd "$(dirname "$0")/.." && pwd)
while [ $# -gt 0 ]; do
  case "$1" in
    --root)
      if [ $# -lt 2 ] || [[ "$2" == -* ]]; then echo "--root needs a value" >&2; echo "$usage" >&2; exit 2; fi
      root=$2; shift 2 ;;
    -h|--help) echo "$usage"; exit 0 ;;
    *) echo "unknown option $1" >&2; echo "$usage" >&2; exit 2 ;;
  esac
done
cd "$root"
mapfile -d '' files < <(git ls-files -z --cached --others --exclude-standard -- \
  '*.h' '*.hh' '*.hpp' '*.hxx' '*.inl' '*.ipp' '*.c' '*.cc' '*.cpp' '*.cxx')
existing=()
for f in "${files[@]}"; do [ -f "$f" ] && existing+=("$f"); done
if [ ${#existing[@]} -eq 0 ]; then echo "checkformat: no C++ files"; exit 0; fi
if ! printf '%s\0' "${existing[@]}" | xargs -0 clang-format --style=file --dry-run -Werror; then
  echo "checkformat: files above differ from clang-format's layout; run clang-format -i on them" >&2
  exit 1
fi
echo "checkformat: ${#existing[@]} files as clang-format lays them out"
