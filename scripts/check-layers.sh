#!/usr/bin/env bash
# Fails, naming the lines, when a source folder includes from a folder above it. The
# ui folders stand in layers: kit (and the chart) at the bottom, screen (what a screen
# is) on it, the screen folders on that, the shell at the top; the core includes no ui.
set -euo pipefail
cd "$(dirname "$0")/.."

# folder: the ui folders its files may include
declare -A may=(
  [src/core]=""
  [src/ui/chart]="chart"
  [src/ui/kit]="kit"
  [src/ui/screen]="screen kit"
  [src/ui/settings]="settings screen kit chart"
  [src/ui/store]="store screen kit chart"
  [src/ui/views]="views screen kit chart"
  [src/ui/device]="device screen kit chart"
  [src/ui/link]="link screen kit chart"
)

bad=0
for folder in "${!may[@]}"; do
  allowed=" ${may[$folder]} "
  while IFS=: read -r file line text; do
    [ -n "$file" ] || continue
    target=$(sed -E 's/.*include[[:space:]]*"ui\/([^/"]+)\/.*/\1/' <<<"$text")
    if [[ "$allowed" != *" $target "* ]]; then
      echo "$file:$line: ${folder#src/} may not include ui/$target/ (it may include: ${may[$folder]:-no ui folder})"
      bad=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"ui/' "$folder" --include='*.h' --include='*.cpp' || true)
done
# A ui folder not in the table has no place in the layers yet.
for folder in src/ui/*/; do
  folder=${folder%/}
  if [ "$folder" != src/ui/shell ] && [ -z "${may[$folder]+set}" ]; then
    echo "$folder: not in the table of layers (scripts/check-layers.sh)"
    bad=1
  fi
done
exit "$bad"
