#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# The build goes to a log file (its tail is shown when it fails); the tests show only
# what failed or was skipped, and the last line is the one summary line. Exits
# non-zero when the build or any test fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build=${KORVEX_BUILD_DIR:-$root/build}
mkdir -p "$build"

build_log=$build/build.log
echo "Building in $build (log: $build_log)"
if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEX_WERROR=ON &&
  cmake --build "$build" -j"$(nproc)"; } >"$build_log" 2>&1; then
  tail -n 40 "$build_log"
  echo "The build failed; the whole log is $build_log" >&2
  exit 1
fi

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
results=$build/test-results.xml
rm -f "$results"
echo "Running the tests (log: $build/Testing/Temporary/LastTest.log)"
# ctest pads every progress line to its longest test name: those lines are dropped
# for the passed tests and squeezed for the rest.
set +e
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 300 --output-junit "$results" 2>&1 |
  sed -u -E 's/ \.{2,} */ /; s/^ +//' |
  grep -Ev --line-buffered '^(Start +[0-9]+: |[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed |Test project |[0-9]+% tests passed|Total Test time|Internal ctest changing into directory)|^$'
ctest_status=${PIPESTATUS[0]}
set -e

grep -h '^skipped: ' "$build/Testing/Temporary/LastTest.log" 2>/dev/null | sort -u || true
count() { sed -n -E "s/^[[:space:]]*$1=\"([0-9]+)\".*/\1/p" "$results" | head -n 1; }
if [ ! -f "$results" ]; then
  echo "Tests: 0 passed, 1 failed (ctest wrote no results)"
  exit 1
fi
total=$(count tests) failed=$(count failures) skipped=$(( $(count skipped) + $(count disabled) ))
echo "Tests: $((total - failed - skipped)) passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ] && [ "$ctest_status" -eq 0 ]
