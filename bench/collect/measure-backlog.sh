#!/usr/bin/env bash
# Peak memory and CPU of one `korvex-collect --once` that fetches a backlog, against the
# simulator on loopback: 8 meters whose every buffer reaches back DAYS days (7 unless
# given), the clock held. Prints /usr/bin/time's figures and the rows stored.
#   bench/collect/measure-backlog.sh [BUILD_DIR] [DAYS] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
days=${2:-7}
runs=${3:-3}
run_dir=$build/korvex
# An address and a discovery port of its own, so that a run beside another one never
# measures the other's simulator.
address=127.97.$((RANDOM % 250 + 1)).$((RANDOM % 250 + 1))
discovery=$((31000 + RANDOM % 2000))
id=00000008
mac=00-04-A3-97-00-01

work=$(mktemp -d)
sim_pid=
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

"$run_dir/korvex-gateway-sim" --address $address --id $id --mac $mac --meters 8 --generation-meter 2 \
  --speed 0 --backlog "$days" --discovery-port $discovery --quiet &
sim_pid=$!
sleep 1
if ! kill -0 "$sim_pid" 2>/dev/null; then
  sim_pid=
  echo "the simulator did not start on $address" >&2
  exit 1
fi

for run in $(seq "$runs"); do
  home=$work/home$run
  mkdir -p "$home/inifiles"
  cat >"$home/inifiles/Network.ini" <<INI
[Discovery]
BroadcastAddress=127.255.255.255
Port=$discovery

[MAC-$mac]
ip=$address
GatewayID=$id

[Gateway_$id]
MacAddress=MAC-$mac
MetNums=8
INI
  /usr/bin/time -v "$run_dir/korvex-collect" --home "$home" --once --quiet 2>"$work/time$run" >/dev/null || {
    cat "$work/time$run"
    exit 1
  }
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time$run")
  user=$(sed -n 's/.*User time (seconds): //p' "$work/time$run")
  sys=$(sed -n 's/.*System time (seconds): //p' "$work/time$run")
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time$run")
  db=$(ls "$home"/data/*.db)
  rows=$(for t in SecondData MinuteData HourData DayData WeekData MonthData YearData; do
    printf '%s=%s ' $t "$(sqlite3 "$db" "SELECT count(*) FROM $t")"
  done)
  echo "run $run: peak RSS $((rss / 1024)) MB, user ${user} s, sys ${sys} s, wall ${wall}; $rows"
done
