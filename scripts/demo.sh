#!/usr/bin/env bash
# The README's run command. Installs what is missing, builds, starts the gateway
# simulator on a loopback address, makes a fresh demo application folder in ./demo
# that points at it, collects once and shows what was stored; with a display it then
# opens the window on that folder. Nothing leaves 127.0.0.0/8.
#   ./scripts/demo.sh                 flat tariff, 0.25 USD per kWh used
#   ./scripts/demo.sh --time-of-use   night, day and peak rates
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib/loopback-home.sh"
build=${KORVEX_BUILD_DIR:-$root/build}
run="$build/korvex"
demo="$root/demo"
address=127.77.0.1
# The demo's own discovery port: other simulators on the machine answer the default 30303.
discovery_port=31987
mac=00-04-A3-77-00-01
gateway_id=00000001
meters=3
tariff=flat
sim_pid=
run_output=$(mktemp)

case "${1:-}" in
"") ;;
--time-of-use) tariff=time-of-use ;;
-h | --help)
  sed -n '2,8s/^# \{0,1\}//p' "$0"
  exit 0
  ;;
*)
  echo "demo.sh: unknown option $1 (demo.sh --help lists them)" >&2
  exit 1
  ;;
esac

have_display() {
  [ -z "${KORVEX_HEADLESS:-}" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }
}

# The build's progress goes to a log; a failed build shows its end.
setup_and_build() {
  "$root/scripts/setup.sh"
  mkdir -p "$build"
  local log="$build/demo-build.log"
  # The window too, with or without a display here: the last step names it.
  local targets=(korvex korvex-collect korvex-gateway-sim korvex_resources korvex_db_template)
  echo "Building Korvex in $build (the first time takes a few minutes; log: $log)"
  if ! { cmake -S "$root" -B "$build" -G Ninja && cmake --build "$build" --target "${targets[@]}"; } >"$log" 2>&1; then
    tail -n 30 "$log"
    echo "The build failed; the whole log is $log" >&2
    exit 1
  fi
}

cleanup() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
  fi
  rm -f "$run_output"
}
trap cleanup EXIT

start_simulator() {
  "$run/korvex-gateway-sim" --address "$address" --discovery-port "$discovery_port" --id "$gateway_id" \
    --mac "$mac" --meters "$meters" --quiet &
  sim_pid=$!
  for _ in $(seq 50); do
    if (exec 3<>"/dev/tcp/$address/1024") 2>/dev/null; then
      echo "A simulated ZQ52G gateway ($gateway_id, $meters meters, meter 2 a solar generator) listens on $address:1024."
      return
    fi
    sleep 0.1
  done
  echo "The gateway simulator did not start on $address:1024" >&2
  exit 1
}

# The tariff of the demo folder, in the shipped SystemBasic.ini.
seed_tariff() {
  local settings=(-e 's/^CurrencyUnit=.*/CurrencyUnit=USD/')
  if [ "$tariff" = flat ]; then
    settings+=(-e 's/^TariffMode=.*/TariffMode=0/' -e 's/^SimpleRate=.*/SimpleRate=0.25/')
    tariff_text="flat, 0.25 USD per kWh used"
  else
    settings+=(-e 's/^TariffMode=.*/TariffMode=2/' -e 's/^tariffRateNums=.*/tariffRateNums=3/'
      -e 's/^rateName1=.*/rateName1=Day/' -e 's/^rateCost1=.*/rateCost1=0.28/'
      -e 's/^rateName2=.*/rateName2=Night/' -e 's/^rateCost2=.*/rateCost2=0.12/'
      -e 's/^rateColor2=.*/rateColor2=0,0,255/' -e 's/^rateEndTime2=.*/rateEndTime2=07:00:00/'
      -e 's/^rateName3=.*/rateName3=Peak/' -e 's/^rateCost3=.*/rateCost3=0.40/'
      -e 's/^rateColor3=.*/rateColor3=255,0,0/' -e 's/^rateStartTime3=.*/rateStartTime3=17:00:00/'
      -e 's/^rateEndTime3=.*/rateEndTime3=20:00:00/')
    tariff_text="time of use, USD per kWh: night 0.12 (00-07), peak 0.40 (17-20), day 0.28 otherwise"
  fi
  sed "${settings[@]}" "$run/inifiles/SystemBasic.ini" >"$demo/inifiles/SystemBasic.ini"
  # What a generation meter earns is its type's code in Network.ini [const] (Solar=1).
  generation_text="meter 2, a solar generator, earns $(sed -n 's/^Solar=//p' "$demo/inifiles/Network.ini") USD per kWh it generates"
}

# A fresh folder each time, pointing at the simulator.
seed_demo_home() {
  rm -rf "$demo"
  seed_loopback_home "$run" "$demo" "$address" "$mac" "$gateway_id" "$meters" "$discovery_port"
  seed_tariff
  echo "Demo application folder: $demo (made afresh on every run)"
  echo "Tariff: $tariff_text; $generation_text"
}

discover() {
  echo
  echo "1. korvex-collect discover: the gateways that answer the search on 127.255.255.255:$discovery_port"
  "$run/korvex-collect" --home "$demo" discover || true
}

# Keeps the run's summary line to set it beside what the file holds.
collect_once() {
  echo
  echo "2. korvex-collect --once: one collection run, everything the gateway holds"
  if ! "$run/korvex-collect" --home "$demo" --once | tee "$run_output"; then
    echo "The collection run failed (its reason is above); nothing more to show." >&2
    exit 1
  fi
}

stored_by_run() {
  sed -n -E "s/.*[ ,]$1 ([0-9]+).*/\1/p" "$run_output" | head -n 1
}

show_stored() {
  local db="$demo/data/KoData_$gateway_id.db"
  echo
  echo "3. What $db holds now"
  echo "   The run stored the gateway's own rows; the store then rolled up the current hour,"
  echo "   day, week, month and year from them (one row per meter each). The gateway keeps no"
  echo "   week rows, so every WeekData row is a roll-up."
  printf '   %-11s %13s %11s %12s\n' table "from the run" "rolled up" "in the file"
  local table rows from
  for table in SecondData MinuteData HourData DayData WeekData MonthData YearData; do
    rows=$(sqlite3 "$db" "SELECT count(*) FROM $table")
    from=$(stored_by_run "$table")
    from=${from:-0}
    printf '   %-11s %13s %11s %12s\n' "$table" "$from" "$((rows - from))" "$rows"
  done
  echo
  echo "4. The newest minute of each meter (kW, kWh; meter 2 generates, so its type is -1)"
  sqlite3 -column -header "$db" "
    SELECT ZQ52T_ID AS meter, CollectTime, round(Power, 3) AS Power, round(SumEnergy, 3) AS Reading,
           round(Temperature, 1) AS Temperature, Type
    FROM MinuteData WHERE CollectTime = (SELECT max(CollectTime) FROM MinuteData) ORDER BY ZQ52T_ID;"
  echo
  echo "5. Today so far, priced with the tariff (kWh, USD)"
  sqlite3 -column -header "$db" "
    SELECT ZQ52T_ID AS meter, substr(CollectTime, 1, 10) AS day, round(Energy, 3) AS Energy,
           round(Cost, 2) AS Cost
    FROM DayData WHERE CollectTime = (SELECT max(CollectTime) FROM DayData) ORDER BY ZQ52T_ID;"
}

# With a display: the window on the same folder (Connect starts the link; the timer
# collects every minute).
open_window() {
  echo
  echo "6. Opening the Korvex window on $demo; close it to end the demo and the simulator."
  "$run/korvex" --home "$demo"
}

setup_and_build
start_simulator
seed_demo_home
discover
collect_once
show_stored
if have_display; then
  open_window
else
  echo
  echo "No display here, so the window was not opened. With one: $run/korvex --home $demo"
fi
