#!/usr/bin/env bash
# The desktop program's one window under Xvfb with a window manager (openbox), driven
# from the keyboard as a user would: screens switched through the menu strip, the
# window minimised and restored, About opened and the window clicked behind it, and
# Alt+F4 on a screen other than the main one. Prints one line per check and takes a
# screenshot at each step; exits non-zero when a check fails.
#   tools/screenshots/check-window.sh [build dir] [output dir]
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/lib/loopback-home.sh"
build=${1:-${KORVEX_BUILD_DIR:-$root/build}}
out=${2:-$build/screenshots/window}
run="$build/korvex"
display=:${KORVEX_SCREENSHOT_DISPLAY:-96}
work=$(mktemp -d)
pids=()
failures=0

cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cmake --build "$build" --target korvex >/dev/null
mkdir -p "$out"
export DISPLAY=$display

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

home="$work/home"
seed_loopback_home "$run" "$home"

check() { # check NAME COMMAND...
  local name=$1
  shift
  if "$@"; then echo "ok    $name"; else echo "FAIL  $name"; failures=$((failures + 1)); fi
}
shot() { import -window root "$out/$1.png"; echo "      $out/$1.png"; }
keys() { xdotool key --delay 150 "$@"; sleep 0.6; }
wm_state() { xprop -id "$1" WM_STATE | sed -n 's/.*window state: //p'; }
# The program's windows that the window manager lists (task bar entries), by title.
listed() {
  local id
  for id in $(xprop -root _NET_CLIENT_LIST | sed 's/.*# //; s/,//g'); do
    xprop -id "$id" _NET_WM_NAME | sed -n 's/.*= "\(.*\)"/\1/p'
  done
}
# The window ids from the bottom of the stacking order to the top.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'; }
on_top() { [ "$(stacking | awk '{print $NF}' | xargs printf '%d')" = "$(printf '%d' "$1")" ]; }
running() { kill -0 "$1" 2>/dev/null; }

start_program() {
  "$run/korvex" --home "$home" >/dev/null 2>&1 &
  program=$!
  pids+=("$program")
  window=$(xdotool search --sync --onlyvisible --name '^Korvex V2\.0\.1$' | head -1)
  xdotool windowactivate --sync "$window"
  sleep 0.5
}

# The SYSTEM menu from the keyboard: F10 opens COLLECT, Right moves to SYSTEM; its
# items are NetWork, Basic, Account, Tariff, Data, Electricity, Communication.
system_item() { keys F10 Right $(printf 'Down %.0s' $(seq "$1")) Return; }

start_program
shot 01-main
check "one window listed, titled with the product" test "$(listed)" = "Korvex V2.0.1"

system_item 2
shot 02-basic-from-the-keyboard
check "still one window, the same title, on the basic settings" test "$(listed)" = "Korvex V2.0.1"

xdotool windowminimize --sync "$window"
sleep 0.5
check "minimised" test "$(wm_state "$window")" = Iconic
shot 03-minimised
xdotool windowactivate --sync "$window"
sleep 0.5
check "restored to normal" test "$(wm_state "$window")" = Normal
keys Escape
check "Escape went home and the window stays normal" test "$(wm_state "$window")" = Normal
system_item 3
check "after switching again the window is normal" test "$(wm_state "$window")" = Normal
shot 04-restored-account

keys F10 Right Right Down Down Return
about=$(xdotool search --sync --onlyvisible --name '^Korvex V2\.0$' | head -1)
check "About opened" test -n "$about"
check "About is on top" on_top "$about"
# A click on the free surface of the window behind it.
xdotool mousemove --window "$window" 120 300 click 1
sleep 0.6
check "About stays on top when the window behind is clicked" on_top "$about"
shot 05-about-over-account
xdotool windowactivate --sync "$about"
keys Escape
check "About closed with Escape" test -z "$(xdotool search --onlyvisible --name '^Korvex V2\.0$' || true)"

system_item 4
shot 06-tariff-before-alt-f4
xdotool windowactivate --sync "$window"
keys alt+F4
for _ in $(seq 50); do running "$program" || break; sleep 0.1; done
check "Alt+F4 on the tariff screen ended the program" bash -c "! kill -0 $program 2>/dev/null"
wait "$program" && code=0 || code=$?
check "with exit code 0, as EXIT" test "$code" = 0

start_program
sleep 1
check "a new start runs: the lock was released" running "$program"
shot 07-started-again
# The close picture at the top right corner (20 x 20 at 949, 11).
xdotool mousemove --window "$window" 959 21 click 1
for _ in $(seq 50); do running "$program" || break; sleep 0.1; done
check "the close picture ends the program as Alt+F4 does" bash -c "! kill -0 $program 2>/dev/null"

[ "$failures" -eq 0 ] && echo "all checks passed" || echo "$failures checks failed"
exit "$failures"
