#!/usr/bin/env bash
# Installs what is missing, builds the game and its server (started by the game when none answers), starts the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" "$root/build" -- game gameserver
exec "$root/build/game" "$@"
