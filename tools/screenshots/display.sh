# Sourced by the screenshot scripts: a virtual display with a window manager.
# parse_scale "$@": sets scale (1 unless the arguments start with --scale N) and
# shift_by, how many arguments that took.
parse_scale() {
  scale=1
  shift_by=0
  if [ "${1:-}" = --scale ]; then
    scale=${2:?--scale wants a whole number}
    shift_by=2
  fi
  case $scale in
    [1-4]) ;;
    *) echo "--scale wants 1, 2, 3 or 4" >&2; exit 1 ;;
  esac
}

# start_display NUMBER: Xvfb on :NUMBER, its screen 1280 x 800 times the scale, and
# openbox on it. Exports DISPLAY, and QT_SCALE_FACTOR so the programs draw at the
# scale; the pids join the array pids.
start_display() {
  export DISPLAY=:$1 QT_SCALE_FACTOR=$scale
  Xvfb "$DISPLAY" -screen 0 "$((1280 * scale))x$((800 * scale))x24" -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$1" ] && break; sleep 0.1; done
  openbox >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
}
