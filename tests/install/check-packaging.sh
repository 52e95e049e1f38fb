#!/usr/bin/env bash
# The packaging files, each checked by its own validator:
#   check-packaging.sh desktop|units|deb BUILD_DIR SOURCE_DIR VERSION APP_ID
# Exits 77 (skipped, with the reason printed) when the validator is not on the machine.
set -euo pipefail
what=$1 build=$2 source=$3 version=$4 app_id=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
need() { command -v "$1" >/dev/null || { echo "skipped: $1 is not installed here"; exit 77; }; }

case $what in
desktop)
  need desktop-file-validate
  need appstreamcli
  desktop-file-validate "$source/packaging/$app_id.desktop"
  appstreamcli validate --no-net "$build/packaging/$app_id.metainfo.xml"
  ;;

units)
  need systemd-analyze
  # The units name the installed program, so verify them in an install.
  cmake --install "$build" --prefix "$work/prefix" >/dev/null
  export MANPATH=$work/prefix/share/man XDG_RUNTIME_DIR=$work/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  systemd-analyze verify "$work/prefix/lib/systemd/system/korvex-collect@.service"
  cp "$work/prefix/lib/systemd/system/korvex-collect@.service" "$work/"
  systemd-analyze verify "$work/korvex-collect@home.service"
  systemd-analyze --user verify "$work/prefix/lib/systemd/user/korvex-collect.service"
  grep -qx "ExecStart=$work/prefix/bin/korvex-collect --quiet --wait" \
    "$work/prefix/lib/systemd/user/korvex-collect.service" || fail "the user unit does not run the installed program"
  # The exposure of the user unit, 0 (none) to 10, at most 4.0.
  systemd-analyze security --offline=yes --threshold=40 --user \
    "$work/prefix/lib/systemd/user/korvex-collect.service" >"$work/security.txt" 2>&1 ||
    { tail -3 "$work/security.txt"; fail "the user unit's exposure is above 4.0"; }
  grep -E "^→ Overall exposure level" "$work/security.txt"
  ;;

deb)
  need dpkg-deb
  need dpkg-shlibdeps
  (cd "$build" && cpack -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1) || { tail -20 "$work/cpack.log"; fail "cpack"; }
  arch=$(dpkg --print-architecture)
  for package in korvex korvex-collect; do
    deb=$work/deb/${package}_${version}_${arch}.deb
    [ -f "$deb" ] || fail "no $(basename "$deb") (made: $(cd "$work/deb" && ls ./*.deb))"
    dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/$package.files"
    dpkg-deb --field "$deb" Depends >"$work/$package.depends"
    if grep -E '^/(home|root|tmp)' "$work/$package.files"; then fail "$package installs into a home or /tmp"; fi
  done
  expect() {
    local package=$1
    shift
    for f in "$@"; do grep -qx "$f" "$work/$package.files" || fail "$package lacks $f"; done
  }
  expect korvex-collect /usr/bin/korvex-collect /usr/bin/korvex-gateway-sim \
    /usr/share/korvex/Model/KoData.db /usr/share/korvex/inifiles/Network.ini \
    /usr/share/korvex/inifiles/SystemBasic.ini /usr/share/korvex/inifiles/resource.ini \
    /usr/share/korvex/grafana/korvex-victoriametrics.json /usr/share/korvex/grafana/korvex-influxdb.json \
    /usr/lib/systemd/user/korvex-collect.service /usr/lib/systemd/system/korvex-collect@.service \
    /usr/share/man/man1/korvex-collect.1.gz /usr/share/man/man1/korvex-gateway-sim.1.gz \
    /usr/share/doc/korvex-collect/copyright /usr/share/doc/korvex-collect/changelog.gz
  expect korvex /usr/bin/korvex /usr/share/korvex/images/Logo.png /usr/share/korvex/help/KorvexHelp.html \
    "/usr/share/applications/$app_id.desktop" "/usr/share/metainfo/$app_id.metainfo.xml" \
    "/usr/share/icons/hicolor/scalable/apps/$app_id.svg" /usr/share/man/man1/korvex.1.gz \
    /usr/share/doc/korvex/copyright /usr/share/doc/korvex/changelog.gz /usr/share/doc/korvex/README.md
  for size in 16 22 24 32 48 64 128 256 512; do
    expect korvex "/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  done
  # Dependencies come from the binaries.
  grep -q 'libqt6core6' "$work/korvex-collect.depends" || fail "korvex-collect depends on no Qt: $(cat "$work/korvex-collect.depends")"
  grep -q 'libqt6widgets6' "$work/korvex.depends" || fail "korvex depends on no Qt Widgets"
  grep -q "korvex-collect (= $version)" "$work/korvex.depends" || fail "korvex does not depend on its korvex-collect"
  if grep -q 'libqt6widgets6' "$work/korvex-collect.depends"; then fail "korvex-collect needs a display library"; fi
  # The menu's and icon theme's caches are refreshed, and the scripts run.
  dpkg-deb --ctrl-tarfile "$work/deb/korvex_${version}_${arch}.deb" | tar -tv >"$work/control"
  for script in postinst postrm; do
    grep -Eq "^-rwxr-xr-x .* \./$script$" "$work/control" || fail "korvex has no executable $script"
  done
  echo "korvex_${version}_${arch}.deb and korvex-collect_${version}_${arch}.deb hold the install"
  ;;

*)
  fail "unknown check $what"
  ;;
esac
