#!/usr/bin/env bash
# The desktop program's one window under Xvfb with a window manager (openbox), driven
# from the keyboard as a user would: screens switched through the menu strip, the
# window minimised and restored, About opened and the window clicked behind it, and
# Alt+F4 on a screen other than the main one, a second start while the window is
# minimised, Alt+F4 during a collection run from the gateway simulator (127.0.0.0/8). Prints one line per check and takes a screenshot at each step; exits
# non-zero when a check fails. --scale N: the window at N times its size.
#   tools/screenshots/check-window.sh [--scale N] [build dir] [output dir]
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/lib/loopback-home.sh"
. "$root/tools/screenshots/display.sh"
parse_scale "$@"
shift "$shift_by"
build=${1:-${KORVEX_BUILD_DIR:-$root/build}}
out=${2:-$build/screenshots/window}
run="$build/korvex"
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
start_display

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
# A point of the window in its own layout's pixels, clicked at the scale.
click_at() { xdotool mousemove --window "$window" $(($1 * scale)) $(($2 * scale)) click 1; }
size() { xwininfo -id "$1" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'; }
# About: the other shown window under the product's title (it says the window's version).
about_now() {
  local id
  for id in $(xdotool search --onlyvisible --name '^Korvex V2\.0\.1$' 2>/dev/null); do
    [ "$id" != "$(printf '%d' "$window")" ] && { echo "$id"; return; }
  done
  return 0
}
about_window() {
  local id
  for _ in $(seq 50); do
    id=$(about_now)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
}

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
check "981 x 611 at scale $scale" test "$(size "$window")" = "$((981 * scale))x$((611 * scale))"
check "its class names the desktop entry's StartupWMClass" \
  test "$(xprop -id "$window" WM_CLASS)" = 'WM_CLASS(STRING) = "korvex", "korvex"'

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
about=$(about_window)
check "About opened" test -n "$about"
check "About is on top" on_top "$about"
# A click on the free surface of the window behind it.
click_at 120 300
sleep 0.6
check "About stays on top when the window behind is clicked" on_top "$about"
shot 05-about-over-account
xdotool windowactivate --sync "$about"
keys Escape
check "About closed with Escape" test -z "$(about_now)"

# The maximise picture (20 x 20, 60 from the right edge, at 11), a drag at the bottom
# right corner, and the size kept for the next start.
width_now() { echo $(($(size "$window" | cut -dx -f1) / scale)); }
click_at $(($(width_now) - 50)) 21
check "maximised by its picture" test "$(size "$window")" = "$((1280 * scale))x$((800 * scale))"
shot 05b-maximised
click_at $(($(width_now) - 50)) 21
check "and back to its size" test "$(size "$window")" = "$((981 * scale))x$((611 * scale))"
# Inside the rounded corner and within reach of both edges.
corner_x=$((976 * scale)) corner_y=$((606 * scale))
xdotool mousemove --window "$window" "$corner_x" "$corner_y" mousedown 1
sleep 0.3
xdotool mousemove --window "$window" $((corner_x + 120 * scale)) $((corner_y + 60 * scale))
sleep 0.3
xdotool mouseup 1
sleep 0.6
check "a drag at its corner resizes it" test "$(size "$window")" != "$((981 * scale))x$((611 * scale))"
resized=$(size "$window")
shot 05c-resized

xdotool windowminimize --sync "$window"
sleep 0.5
second_out=$("$run/korvex" --home "$home" 2>/dev/null) && second=0 || second=$?
sleep 0.6
check "a second start ends with 0" test "$second" = 0
check "and says the window came forward" test "$second_out" = "korvex: the window on $home/ is open; it was brought to the front"
check "the minimised window is back" test "$(wm_state "$window")" = Normal
check "and on top" on_top "$window"
check "with the keyboard" test "$(xdotool getactivewindow)" = "$(printf '%d' "$window")"
check "still one window listed" test "$(listed)" = "Korvex V2.0.1"
shot 06-brought-forward-by-a-second-start

system_item 4
shot 07-tariff-before-alt-f4
xdotool windowactivate --sync "$window"
keys alt+F4
for _ in $(seq 50); do running "$program" || break; sleep 0.1; done
check "Alt+F4 on the tariff screen ended the program" bash -c "! kill -0 $program 2>/dev/null"
wait "$program" && code=0 || code=$?
check "with exit code 0, as EXIT" test "$code" = 0

start_program
sleep 1
check "a new start runs: the lock was released" running "$program"
check "at the size it had at the end" test "$(size "$window")" = "$resized"
shot 08-started-again
# The close picture at the top right corner (20 x 20, 32 from the right edge, at 11).
click_at $(($(width_now) - 22)) 21
for _ in $(seq 50); do running "$program" || break; sleep 0.1; done
check "the close picture ends the program as Alt+F4 does" bash -c "! kill -0 $program 2>/dev/null"

# During a run, against a simulated gateway whose replies come late: Alt+F4 asks as
# the disconnect does; No keeps the window, Yes ends the run and the program.
address=127.77.4.1
mac=00-04-A3-86-00-04
"$build/korvex/korvex-gateway-sim" --address "$address" --discovery-port 31989 --id 00000001 --mac "$mac" \
  --meters 3 --late-ms 3000 --quiet &
pids+=($!)
for _ in $(seq 50); do (exec 3<>"/dev/tcp/$address/1024") 2>/dev/null && break; sleep 0.1; done
seed_loopback_home "$run" "$home" "$address" "$mac" 00000001 3
start_program
# COLLECT's items are Connect, Disconnect (off while not connected) and Collect Data,
# which connects on the spot and says so in a box.
keys F10 Down Down Return
keys Return
question() { xdotool search --onlyvisible --name '^Korvex$' | head -1; }
keys alt+F4
check "Alt+F4 during a run asks" test -n "$(question)"
shot 09-alt-f4-during-a-run
keys n
check "No keeps the program" running "$program"
xdotool windowactivate --sync "$window"
keys alt+F4
keys y
for _ in $(seq 50); do running "$program" || break; sleep 0.1; done
check "Yes ends it" bash -c "! kill -0 $program 2>/dev/null"
wait "$program" && code=0 || code=$?
check "with exit code 0" test "$code" = 0

[ "$failures" -eq 0 ] && echo "all checks passed" || echo "$failures checks failed"
exit "$failures"
