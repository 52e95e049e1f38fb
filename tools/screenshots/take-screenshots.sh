#!/usr/bin/env bash
# Screenshots of the real window under Xvfb with a window manager (openbox): the main
# screen connected to the gateway simulator (meter 2 a generation meter, two days of
# backlog) after one collection run, its SYSTEM menu, the power-now, energy and
# temperature screens at their main zoom levels, the settings screens, the data screen
# listing days and then minutes, the seven screens of the gateway's own settings and
# its communication status each after an upload from the gateway (which the LAN
# screen also finds by its search), the About box over the energy screen and the
# tips page over the saving guide. Everything stays on 127.0.0.0/8.
#   tools/screenshots/take-screenshots.sh [build dir] [output dir]
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/lib/loopback-home.sh"
build=${1:-${KORVEX_BUILD_DIR:-$root/build}}
out=${2:-$build/screenshots}
run="$build/korvex"
display=:${KORVEX_SCREENSHOT_DISPLAY:-97}
address=127.77.1.1
mac=00-04-A3-86-00-01
gateway_id=00000001
work=$(mktemp -d)
pids=()

cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cmake --build "$build" --target korvex-screen-tour korvex-gateway-sim >/dev/null
mkdir -p "$out"

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
DISPLAY=$display openbox >/dev/null 2>&1 &
pids+=($!)

discovery_port=31986
"$run/korvex-gateway-sim" --address "$address" --discovery-port "$discovery_port" --id "$gateway_id" --mac "$mac" \
  --meters 3 --generation-meter 2 --backlog 2 --error-codes E01,E07 --meter-status 3:2 --quiet &
pids+=($!)
for _ in $(seq 50); do (exec 3<>"/dev/tcp/$address/1024") 2>/dev/null && break; sleep 0.1; done

home="$work/home"
seed_loopback_home "$run" "$home" "$address" "$mac" "$gateway_id" 3
sed -i "s/^Port=.*/Port=$discovery_port/" "$home/inifiles/Network.ini"

coproc TOUR { DISPLAY=$display exec "$run/korvex-screen-tour" --home "$home"; }
pids+=("$TOUR_PID")
while read -r word name <&"${TOUR[0]}"; do
  [ "$word" = READY ] || continue
  DISPLAY=$display import -window root "$out/$name.png"
  echo "$out/$name.png"
  echo next >&"${TOUR[1]}"
done
