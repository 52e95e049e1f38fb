#!/usr/bin/env bash
# The README's run command. Installs what is missing, builds, starts the gateway
# simulator on a loopback address, seeds a demo application folder in ./demo that
# points at it, collects once and shows what was stored. Nothing leaves 127.0.0.0/8.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib/loopback-home.sh"
build=${KORVEX_BUILD_DIR:-$root/build}
run="$build/korvex"
demo="$root/demo"
address=127.77.0.1
mac=00-04-A3-77-00-01
gateway_id=00000001
meters=3
sim_pid=

have_display() {
  [ -z "${KORVEX_HEADLESS:-}" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }
}

setup_and_build() {
  "$root/scripts/setup.sh"
  cmake -S "$root" -B "$build" -G Ninja >/dev/null
  local targets=(korvex-collect korvex-gateway-sim korvex_resources korvex_db_template)
  have_display && targets+=(korvex)
  cmake --build "$build" --target "${targets[@]}"
}

stop_simulator() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
}

start_simulator() {
  "$run/korvex-gateway-sim" --address "$address" --id "$gateway_id" --mac "$mac" --meters "$meters" --quiet &
  sim_pid=$!
  trap stop_simulator EXIT
  for _ in $(seq 50); do
    if (exec 3<>"/dev/tcp/$address/1024") 2>/dev/null; then
      echo "Gateway simulator $gateway_id listening on $address:1024"
      return
    fi
    sleep 0.1
  done
  echo "The gateway simulator did not start on $address:1024" >&2
  exit 1
}

# A fresh folder each time, pointing at the simulator.
seed_demo_home() {
  rm -rf "$demo"
  seed_loopback_home "$run" "$demo" "$address" "$mac" "$gateway_id" "$meters"
  echo "Demo application folder: $demo"
}

show_stored() {
  local db="$demo/data/KoData_$gateway_id.db"
  echo
  echo "Rows per table in $db:"
  sqlite3 -column -header "$db" "
    SELECT 'SecondData' AS 'table', count(*) AS rows FROM SecondData
    UNION ALL SELECT 'MinuteData', count(*) FROM MinuteData
    UNION ALL SELECT 'HourData', count(*) FROM HourData
    UNION ALL SELECT 'DayData', count(*) FROM DayData
    UNION ALL SELECT 'WeekData', count(*) FROM WeekData
    UNION ALL SELECT 'MonthData', count(*) FROM MonthData
    UNION ALL SELECT 'YearData', count(*) FROM YearData;"
  echo
  echo "Latest minute rows:"
  sqlite3 -column -header "$db" "
    SELECT ZQ52T_ID AS meter, CollectTime, round(Power, 3) AS Power, round(SumEnergy, 3) AS SumEnergy,
           round(Energy, 3) AS Energy, round(Temperature, 2) AS Temperature, round(Cost, 2) AS Cost, Type
    FROM MinuteData WHERE CollectTime = (SELECT max(CollectTime) FROM MinuteData) ORDER BY ZQ52T_ID;"
}

# Without a window: search, collect once, show the database.
run_headless() {
  echo
  echo "Gateways answering the search on 127.255.255.255:"
  "$run/korvex-collect" --home "$demo" discover || true
  echo
  "$run/korvex-collect" --home "$demo" --once
  show_stored
}

# With a display: one collection first so the charts have data, then the window on
# the same folder (Connect starts the link; the timer collects every minute).
run_window() {
  run_headless
  echo
  echo "Opening Korvex on $demo; close the window to stop the simulator."
  "$run/korvex" --home "$demo"
}

setup_and_build
seed_demo_home
start_simulator
if have_display; then
  run_window
else
  run_headless
fi
