#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail
case "${1:-}" in
  "") ;;
  -h|--help) echo "usage: deps.sh   (installs what the build and tests need, when missing)"; exit 0 ;;
  *) echo "unknown option $1" >&2; echo "usage: deps.sh" >&2; exit 2 ;;
esac

packages=(
  build-essential cmake ninja-build pkg-config git lld
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libpng-dev
  libssl-dev zlib1g-dev libcurl4-openssl-dev nlohmann-json3-dev libboost-dev
  libprotobuf-dev protobuf-compiler libsqlite3-dev libpq-dev libpqxx-dev postgresql postgresql-common openssl
  clang libclang-rt-14-dev clang-format python3
  mono-mcs mono-runtime
  xvfb xauth x11-apps xdotool
  fonts-dejavu-core fonts-noto-core fonts-noto-cjk
  libvorbis-dev libebur128-dev libfftw3-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
