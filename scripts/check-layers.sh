#!/usr/bin/env bash
# Fails, naming the lines, when a source folder includes from a folder above it. The
# ui folders stand in layers: kit (and the chart) at the bottom, screen (what a screen
# is) on it, the screen folders on that, the shell at the top; the core includes no ui.
# An include counts by the file it lands on, however it is spelt: "ui/…" or <ui/…> from
# src/, or a path relative to the including file.
#   scripts/check-layers.sh [ROOT]   (the source tree, this script's by default)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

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

# The ui folder a file lands in (nothing for one outside src/ui), from src/.
ui_folder() {
  local path
  path=$(realpath -m --relative-to=. "$1")
  [[ "$path" == src/ui/*/* ]] || return 0
  path=${path#src/ui/}
  echo "${path%%/*}"
}

bad=0
for folder in "${!may[@]}"; do
  allowed=" ${may[$folder]} "
  # Only a path through ui/ or up a folder can land in another ui folder.
  while IFS=: read -r file line text; do
    [ -n "$file" ] || continue
    included=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]+)[">].*/\1/' <<<"$text")
    beside=$(dirname "$file")/$included
    if [[ "$text" == *'"'* && -e "$beside" ]]; then
      target=$(ui_folder "$beside")
    else
      target=$(ui_folder "src/$included")
    fi
    if [ -n "$target" ] && [[ "$allowed" != *" $target "* ]]; then
      echo "$file:$line: ${folder#src/} may not include ui/$target/ (it may include: ${may[$folder]:-no ui folder})"
      bad=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^">]*(ui/|\.\./)' "$folder" \
    --include='*.h' --include='*.cpp' 2>/dev/null || true)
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
