#!/usr/bin/env bash
# acceptance-shots.sh [--window] [--lang NAME|all] [--size WxH]...: every menu window and pop-up (menushots)
# and the match's phases (the game with its bot) as PNGs in build/shots/acceptance/<headless|window>/<lang>/<WxH>/,
# the match's under match/: its phases as the bot plays them, and from a first match played by the
# play-through's input the bid under the first tutorial message, the turn pop-up, the in-game menu, its
# questions and its help (in English headless also the surrender pop-up, a tutorial message, a hint and a
# set's results, from the HUD's shot suite at the sizes it draws: 1280x720, 1920x1080, 1024x768). --window
# draws in a real window, under a virtual X server when none is there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: acceptance-shots.sh [--window] [--lang NAME|all] [--size WxH]..."
mode=headless; lang=all; sizes=()
while [ $# -gt 0 ]; do
  case "$1" in
    -h|--help) echo "$usage"; exit 0 ;;
    --window) mode=window ;;
    --lang) [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }; lang=$2; shift ;;
    --size) [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }; sizes+=("$2"); shift ;;
    *) echo "unknown option $1" >&2; echo "$usage" >&2; exit 2 ;;
  esac
  shift
done
[ ${#sizes[@]} -gt 0 ] || sizes=(1280x720 1920x1080 1024x768)
build="$root/build"
out="$build/shots/acceptance/$mode"
if [ "$mode" = window ] && [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" --window --lang "$lang" $(printf -- '--size %s ' "${sizes[@]}")
fi
if [ "$mode" = window ]; then
  export SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software
  menuflags=(--window); gameflags=()
else
  export SDL_VIDEODRIVER=dummy
  menuflags=(); gameflags=(--headless)
fi
export SDL_AUDIODRIVER=dummy
if [ "$lang" = all ]; then
  langs=(English Polish French German Dutch Russian Italian Spanish Japanese Korean Chinese-Simplified Chinese-Traditional)
else
  langs=("$lang")
fi
size_args=(); for s in "${sizes[@]}"; do size_args+=(--size "$s"); done
"$build/tools/menushots" "${menuflags[@]}" --lang "$lang" "${size_args[@]}" --out "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for l in "${langs[@]}"; do
  for s in "${sizes[@]}"; do
    rm -rf "$scratch/data"; mkdir -p "$scratch/data"
    GAME_DATA_DIR="$scratch/data" "$build/game" "${gameflags[@]}" --size "$s" --lang "$l" \
      --match "map=4 seats=human,hard,medium tokens" --seed 3 --bot --shots "$out/$l/$s/match" >/dev/null
    echo "$out/$l/$s/match"
  done
done
# A first match in each language, by the play-through's input: the bid under the first tutorial message, the
# turn pop-up, the in-game menu, its two questions and the help it opens (into <lang>/<WxH>/match/).
filter=""
for l in "${langs[@]}"; do
  for s in "${sizes[@]}"; do filter+="${filter:+:}Languages/InGameMenuShotTest.*/${l//-/_}_$s"; done
done
if [ "$mode" = window ]; then export PLAY_WINDOW=1; fi
"$build/tests/acceptance/acceptance_tests" --gtest_filter="$filter" >"$scratch/menu-shots.log" ||
  { tail -n 40 "$scratch/menu-shots.log" >&2; echo "acceptance-shots: the in-game menu's shots failed" >&2; exit 1; }
unset PLAY_WINDOW
echo "$out/<lang>/<WxH>/match (the in-game menu and its pop-ups)"
if [ "$mode" = headless ] && [[ " ${langs[*]} " == *" English "* ]]; then
  SDL_VIDEODRIVER=dummy "$build/tests/match/match_tests" --gtest_filter='Sizes/MatchHudShotTest.*' >/dev/null
  for s in "${sizes[@]}"; do
    mkdir -p "$out/English/$s/match"
    for shot in surrender tutorial-3 hint results-game results-set; do
      if [ -f "$build/shots/hud/$shot-$s.png" ]; then cp "$build/shots/hud/$shot-$s.png" "$out/English/$s/match/$shot.png"; fi
    done
    echo "$out/English/$s/match (the HUD's pop-ups)"
  done
fi
