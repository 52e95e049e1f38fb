#!/usr/bin/env bash
# Start-up figures of the desktop program under Xvfb with openbox: the time from the
# process's start to the main screen painted, and the resident memory then (korvex
# --startup-report reads both from /proc). Each folder is started several times and
# the median taken: an empty folder (the shipped settings alone) and a folder whose
# gateway holds the benchmarks' history of 3 years of 3 meters (1.6 GB, written once
# into bench-data/ by korvex_history_file, which takes some minutes). Discovery stays
# on loopback, on a port of its own.
#   tools/screenshots/measure-startup.sh [--starts N] [build dir]
# The build dir is a build with the benchmarks (-DKORVEX_BUILD_BENCH=ON), Release for
# figures that mean something: ${KORVEX_BENCH_BUILD_DIR:-build-bench} by default.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/lib/loopback-home.sh"
. "$root/tools/screenshots/display.sh"
starts=7
if [ "${1:-}" = --starts ]; then
  starts=${2:?--starts wants a number}
  shift 2
fi
case $starts in '' | *[!0-9]* | 0) echo "--starts wants a number above 0" >&2; exit 1 ;; esac
build=${1:-${KORVEX_BENCH_BUILD_DIR:-$root/build-bench}}
run="$build/korvex"
work=$(mktemp -d)
pids=()
scale=1

cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

if ! cmake --build "$build" --target korvex korvex_history_file >/dev/null; then
  echo "cannot build korvex and korvex_history_file in $build (configure it with -DKORVEX_BUILD_BENCH=ON)" >&2
  exit 1
fi
read -r history gateway_id < <("$run/korvex_history_file" 3)
start_display
discovery_port=$((31000 + RANDOM % 2000))

empty="$work/empty"
seed_loopback_home "$run" "$empty" "" "" "" 3 "$discovery_port"
# The history's gateway at a loopback address where nothing answers, so that no
# collection run adds to the figures.
grown="$work/grown"
seed_loopback_home "$run" "$grown" "127.77.$((RANDOM % 250 + 1)).$((RANDOM % 250 + 1))" 00-04-A3-86-00-03 \
  "$gateway_id" 3 "$discovery_port"
sed -i 's/^Met2_ElectricType=Generation$/Met3_ElectricType=Generation/' "$grown/inifiles/Network.ini"
mkdir -p "$grown/data"
# The copy must not fill the disk that other builds share: it leaves 1 GB at least.
need=$(( $(stat -c %s "$history") + (1 << 30) ))
free=$(df --output=avail -B1 "$grown/data" | tail -n 1)
if [ "$free" -lt "$need" ]; then
  echo "the 3-year folder needs $((need >> 20)) MB free in $work, there are $((free >> 20)) MB (TMPDIR chooses the place)" >&2
  exit 1
fi
cp "$history" "$grown/data/"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for folder in empty grown; do
  : >"$work/$folder.ms"
  : >"$work/$folder.kb"
  for _ in $(seq "$starts"); do
    report=$("$run/korvex" --home "$work/$folder" --startup-report 2>/dev/null)
    ms=$(sed -n -E 's/.*startup-ms=([0-9]+).*/\1/p' <<<"$report")
    kb=$(sed -n -E 's/.*rss-kb=([0-9]+).*/\1/p' <<<"$report")
    if [ -z "$ms" ] || [ -z "$kb" ]; then
      echo "korvex gave no start-up figures in the $folder folder: '$report'" >&2
      exit 1
    fi
    echo "$ms" >>"$work/$folder.ms"
    echo "$kb" >>"$work/$folder.kb"
  done
  echo "$folder folder: start-up $(median <"$work/$folder.ms") ms," \
    "resident $(median <"$work/$folder.kb" | awk '{ printf "%.1f", $1 / 1024 }') MB" \
    "(median of $starts; ms: $(paste -sd' ' "$work/$folder.ms"))"
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
