#!/usr/bin/env bash
# Start-up figures of the desktop program under Xvfb: the time from the process's
# start to the main screen shown with every screen created, and the resident memory
# then (korvex --startup-report reads both from /proc). Five starts on a fresh folder.
#   tools/screenshots/measure-startup.sh [build dir]
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/lib/loopback-home.sh"
build=${1:-${KORVEX_BUILD_DIR:-$root/build}}
display=:${KORVEX_SCREENSHOT_DISPLAY:-98}
work=$(mktemp -d)
xvfb=

cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cmake --build "$build" --target korvex >/dev/null
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

# Discovery stays on loopback in every folder we run.
seed_loopback_home "$build/korvex" "$work/home"

for run in 1 2 3 4 5; do
  echo "run $run: $(DISPLAY=$display "$build/korvex/korvex" --home "$work/home" --startup-report 2>/dev/null)"
done
