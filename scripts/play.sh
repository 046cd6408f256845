#!/usr/bin/env bash
# Installs what is missing, builds the game and its server, starts both and plays.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
# The game reads its pictures and sounds from the build: those are targets of their own.
"$root/scripts/build.sh" "$root/build" -- game gameserver atlases sounds
# The maker's web services (version check, other games, news) answer from our server on its usual port.
# Embedded, it stops once the game, which this script becomes, is gone; where one already runs, this one
# gives way. Online play is not built yet, so it reports online play closed for maintenance (state 3).
data=${GAME_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/area-control-game}
"$root/build/gameserver" --embedded --data "$data/server" --online-state 3 >/dev/null 2>&1 &
exec "$root/build/game" "$@"
