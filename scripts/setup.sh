#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and runs with.
# Quick when everything is already there: apt is only called for what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format git
  clang libclang-rt-14-dev
  qt6-base-dev qt6-charts-dev
  libsqlite3-dev libsqlitecpp-dev sqlite3
  libxlsxwriter-dev libcurl4-openssl-dev libsodium-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libmosquitto-dev mosquitto libssl-dev libsystemd-dev
  victoria-metrics influxdb
  xvfb x11-apps x11-utils imagemagick xauth openbox xdotool
  python3-openpyxl python3-aiosmtpd openssl
  librsvg2-bin desktop-file-utils appstream lintian
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
