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

# start_display: Xvfb on a display number that no other X server holds (Xvfb picks it
# and says which), its screen 1280 x 800 times the scale, and openbox on it. Exports
# DISPLAY, and QT_SCALE_FACTOR so the programs draw at the scale; the pids join the
# array pids. Ends the script when Xvfb does not start: it never draws on a display
# someone else runs.
start_display() {
  local said number=
  said=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$((1280 * scale))x$((800 * scale))x24" -nolisten tcp 3>"$said" >/dev/null 2>&1 &
  local xvfb=$!
  pids+=("$xvfb")
  for _ in $(seq 100); do
    number=$(head -n 1 "$said")
    [ -n "$number" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$said"
  if [ -z "$number" ] || ! kill -0 "$xvfb" 2>/dev/null; then
    echo "Xvfb did not start; nothing was drawn" >&2
    exit 1
  fi
  export DISPLAY=:$number QT_SCALE_FACTOR=$scale
  openbox >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return
    sleep 0.1
  done
  echo "openbox did not start on $DISPLAY" >&2
  exit 1
}
