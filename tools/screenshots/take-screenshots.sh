#!/usr/bin/env bash
# Screenshots of the real window under Xvfb with a window manager (openbox): the main
# screen connected to the gateway simulator (meter 2 a generation meter, three weeks of
# backlog, a time-of-use tariff) after one collection run, its SYSTEM menu, the
# power-now, energy and temperature screens at their main zoom levels, the cost and
# carbon screens of each period, the saving guide, the settings screens, the data screen
# listing days and then minutes, the seven screens of the gateway's own settings and its
# communication status each after an upload from the gateway (which the LAN screen also
# finds by its search), the delete question of the data screen, the account screen's
# mail page with a test mail's result against a mail server on loopback, the About box
# over the energy screen and the tips page over the saving guide; then every view screen
# after a run past midnight (the program's and the gateway's clocks set to the next day)
# and after a switch to a second gateway with no data yet, as shown and maximised.
# Everything stays on 127.0.0.0/8.
#   tools/screenshots/take-screenshots.sh [--scale N] [--readme] [build dir] [output dir]
# --scale N draws the window at N times its size (QT_SCALE_FACTOR) on a screen N times
# as large. --readme also writes the README's two pictures of the window alone:
# docs/screenshots/main.png and docs/screenshots/system-menu.png.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/lib/loopback-home.sh"
. "$root/tools/screenshots/display.sh"
parse_scale "$@"
shift "$shift_by"
readme=no
if [ "${1:-}" = --readme ]; then
  readme=yes
  shift
fi
build=${1:-${KORVEX_BUILD_DIR:-$root/build}}
out=${2:-$build/screenshots}
run="$build/korvex"
address=${KORVEX_TOUR_ADDRESS:-127.77.$((RANDOM % 250 + 1)).$((RANDOM % 250 + 1))}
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
start_display

discovery_port=${KORVEX_TOUR_DISCOVERY_PORT:-$((31000 + RANDOM % 2000))}
"$run/korvex-gateway-sim" --address "$address" --discovery-port "$discovery_port" --id "$gateway_id" --mac "$mac" \
  --meters 3 --generation-meter 2 --backlog 21 --error-codes E01,E07 --meter-status 3:2 --quiet &
pids+=($!)
for _ in $(seq 50); do (exec 3<>"/dev/tcp/$address/1024") 2>/dev/null && break; sleep 0.1; done

home="$work/home"
seed_loopback_home "$run" "$home" "$address" "$mac" "$gateway_id" 3 "$discovery_port"
# A second gateway, at a summer house, that holds no data yet: the tour switches to it last.
cat >>"$home/inifiles/Network.ini" <<INI

[MAC-00-04-A3-86-00-02]
ip=${address%.*}.$(( (${address##*.} % 250) + 2 ))
GatewayID=00000002

[Gateway_00000002]
MacAddress=MAC-00-04-A3-86-00-02
MetNums=2
Met1_Description=Cottage
Met2_Description=Roof
Met2_ElectricType=Generation
INI

# A mail server on loopback for the account screen's test mail: the tests' server
# (aiosmtpd, STARTTLS with a certificate of a test authority made here), which ends
# when its input closes.
smtp_port=${KORVEX_TOUR_SMTP_PORT:-$((RANDOM % 20000 + 20000))} # its own, as two tours may run at once
smtp_password=tour-secret
python=python3
/usr/bin/python3 -c 'import aiosmtpd' 2>/dev/null && python=/usr/bin/python3
mkfifo "$work/smtp-in"
"$python" "$root/tests/core/export/smtp_server.py" --port "$smtp_port" --certs "$work/certs" --out "$work/mail" \
  --user korvex --password "$smtp_password" <"$work/smtp-in" >"$work/smtp-out" 2>&1 &
pids+=($!)
exec 7>"$work/smtp-in"
for _ in $(seq 100); do grep -q . "$work/smtp-out" 2>/dev/null && break; sleep 0.1; done
grep -q '^ready' "$work/smtp-out" || { echo "the mail server did not start: $(cat "$work/smtp-out")" >&2; exit 1; }
export KORVEX_TOUR_SMTP_PORT=$smtp_port KORVEX_TOUR_SMTP_PASSWORD=$smtp_password KORVEX_TOUR_SMTP_CA=$work/certs/ca.pem

# The README's pictures: the program window cut out of the screen, its rounded
# corners transparent.
readme_picture() { # readme_picture SHOT NAME
  local X Y WIDTH HEIGHT SCREEN WINDOW radius=$((8 * scale))
  eval "$(xdotool search --onlyvisible --name '^Korvex V2\.0\.1$' getwindowgeometry --shell | head -6)"
  mkdir -p "$root/docs/screenshots"
  convert "$1" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage \
    \( -size "${WIDTH}x${HEIGHT}" xc:black -fill white \
       -draw "roundrectangle 0,0 $((WIDTH - 1)),$((HEIGHT - 1)) $radius,$radius" \) \
    -alpha off -compose copy_opacity -composite -strip -define png:compression-level=9 \
    -define png:exclude-chunks=date,time "PNG32:$root/docs/screenshots/$2.png"
  echo "$root/docs/screenshots/$2.png"
}

coproc TOUR { exec "$run/korvex-screen-tour" --home "$home"; }
pids+=("$TOUR_PID")
while read -r word name <&"${TOUR[0]}"; do
  [ "$word" = READY ] || continue
  import -window root "$out/$name.png"
  echo "$out/$name.png"
  if [ "$readme" = yes ]; then
    case $name in
      main) readme_picture "$out/$name.png" main ;;
      main-system-menu) readme_picture "$out/$name.png" system-menu ;;
    esac
  fi
  echo next >&"${TOUR[1]}"
done
