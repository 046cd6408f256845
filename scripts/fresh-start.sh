#!/usr/bin/env bash
# fresh-start.sh: the first start of the game as a new user makes it, in a window under Xvfb, on an empty data
# folder: the language window shows, Return brings the main menu (a log line and an X capture of it),
# Escape asks whether to quit and a click on Yes ends the game with code 0.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: fresh-start.sh [--clone | --game FILE] [--keep] [--timeout S]
  --clone      clone this checkout into a temporary folder (with the shared data beside it, as in
               the checkout) and start it with the README's run command, scripts/play.sh, which
               installs what is missing and builds it there first
  --game FILE  the game program already built (default: build/game of this checkout)
  --keep       keep the temporary folder (the log, the captures) and print where it is
  --timeout S  seconds to wait for each step (default 60; with --clone the first step waits for
               the build too, up to 40 times as long)
Writes only into a temporary folder, removed at the end unless --keep."
clone=0 keep=0 timeout=60 game=$root/build/game
while [ $# -gt 0 ]; do
  case "$1" in
    -h|--help) echo "$usage"; exit 0 ;;
    --clone) clone=1 ;;
    --game)
      if [ $# -lt 2 ] || [[ "$2" == -* ]]; then echo "--game needs a file" >&2; echo "$usage" >&2; exit 2; fi
      game=$2; shift ;;
    --keep) keep=1 ;;
    --timeout)
      if [ $# -lt 2 ] || ! [[ "$2" =~ ^[0-9]+$ ]] || [ "$2" -lt 1 ]; then echo "--timeout needs seconds" >&2; echo "$usage" >&2; exit 2; fi
      timeout=$2; shift ;;
    *) echo "unknown option $1" >&2; echo "$usage" >&2; exit 2 ;;
  esac
  shift
done

# Inside the X server: start, act by keys, check each step.
if [ -n "${FRESH_START_INNER:-}" ]; then
  dir=$FRESH_START_INNER
  log=$dir/game.log
  : >"$log"
  export SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} GAME_LOG_LEVEL=info
  if [ "$clone" = 1 ]; then
    (cd "$dir/clone" && exec bash scripts/play.sh) >"$log" 2>&1 &
  else
    "$game" >"$log" 2>&1 &
  fi
  pid=$!
  fail() { echo "fresh-start: $*" >&2; tail -n 20 "$log" >&2; kill "$pid" 2>/dev/null || true; exit 1; }
  # Waits until the log has the line (a fixed string) so many times, for so many seconds.
  await() {
    local line=$1 count=$2 seconds=$3
    for ((i = 0; i < seconds * 10; i++)); do
      [ "$(grep -cF -- "$line" "$log")" -ge "$count" ] && return 0
      kill -0 "$pid" 2>/dev/null || return 1
      sleep 0.1
    done
    return 1
  }
  first=$timeout
  [ "$clone" = 1 ] && first=$((timeout * 40))
  await "the language window opens" 1 "$first" || fail "the language window did not show"
  await "The main menu is shown" 1 "$timeout" || fail "the menu behind the language window did not show"
  window=$(xdotool search --name '^Area Control$' | head -n 1)
  [ -n "$window" ] || fail "no game window"
  xdotool windowfocus --sync "$window"
  sleep 1
  xwd -silent -id "$window" -out "$dir/language.xwd"
  xdotool key --window "$window" Return
  # The choice is stored and the menu reloads in it.
  await "The main menu is shown" 2 "$timeout" || fail "Return did not bring the main menu"
  sleep 1
  xwd -silent -id "$window" -out "$dir/main_menu.xwd"
  xdotool key --window "$window" Escape
  sleep 1.5
  xwd -silent -id "$window" -out "$dir/quit_question.xwd"
  # Yes, where the quit question has it in the window's first size (1280 x 720).
  xdotool mousemove --window "$window" 752 476 click 1
  code=0
  for ((i = 0; i < timeout * 10; i++)); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "Yes did not end the game"
  wait "$pid" || code=$?
  [ "$code" = 0 ] || fail "the game ended with code $code"
  # A start without its pictures or sounds still reaches the menu, in flat colours: that is a failure too.
  if grep -qE "Atlas not found|Sound not loaded|no music list" "$log"; then
    grep -E "Audio device|Atlas not found|Sound not loaded|no music list" "$log" >&2 || true
    fail "the game started without its pictures or sounds"
  fi
  for shot in language main_menu quit_question; do
    [ -s "$dir/$shot.xwd" ] || fail "no capture of the $shot screen"
  done
  echo "fresh-start: the language window, Return to the main menu, Escape and Yes: exit 0"
  grep -F -e "the language window opens" -e "The main menu is shown" "$log" | sed 's/^/  log: /'
  exit 0
fi

dir=$(mktemp -d /tmp/fresh-start.XXXXXX)
finish() { if [ "$keep" = 1 ]; then echo "fresh-start: kept $dir"; else rm -rf "$dir"; fi; }
trap finish EXIT
mkdir -p "$dir/data"
if [ "$clone" = 1 ]; then
  git clone --quiet "$root" "$dir/clone"
  # The shared data lies beside the checkout, where the build looks for it.
  [ -e "$root/../shared" ] && ln -s "$(cd "$root/../shared" && pwd)" "$dir/shared"
elif [ ! -x "$game" ]; then
  echo "fresh-start: no game program at $game (build it, or use --clone)" >&2
  exit 1
fi
args=()
if [ "$clone" = 1 ]; then args+=(--clone); else args+=(--game "$(cd "$(dirname "$game")" && pwd)/$(basename "$game")"); fi
args+=(--timeout "$timeout")
GAME_DATA_DIR=$dir/data FRESH_START_INNER=$dir \
  xvfb-run -a -s "-screen 0 1920x1080x24" bash "$root/scripts/fresh-start.sh" "${args[@]}"
