#!/usr/bin/env bash
# The layer check against a small tree: each include that reaches a folder above its
# own must be named, however it is spelt (quoted from src/, angled, or relative to the
# including file), and the includes the layers allow must pass.
#   tests/structure/check-layers-test.sh CHECK_SCRIPT
set -uo pipefail
check=${1:?the layer check script}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tree() {
  rm -rf "$work/tree"
  for folder in core/store ui/chart ui/kit ui/screen ui/settings ui/store ui/views ui/device ui/link ui/shell; do
    mkdir -p "$work/tree/src/$folder"
  done
  touch "$work/tree/src/ui/shell/KorvexWindow.h" "$work/tree/src/ui/screen/ScreenForm.h" \
    "$work/tree/src/ui/kit/Chrome.h" "$work/tree/src/ui/settings/TfrmTariff.h" \
    "$work/tree/src/ui/views/ViewForm.h" "$work/tree/src/core/store/Store.h"
}

failed=0
# file | include line | refused (1) or allowed (0)
while IFS='|' read -r file line refused; do
  tree
  printf '%s\n' "$line" >"$work/tree/src/$file"
  output=$(bash "$check" "$work/tree" 2>&1)
  status=$?
  if [ "$refused" = 1 ] && { [ "$status" = 0 ] || [[ "$output" != *"src/$file:1:"* ]]; }; then
    echo "not refused: $line in src/$file (status $status: $output)"
    failed=1
  elif [ "$refused" = 0 ] && [ "$status" != 0 ]; then
    echo "refused, though allowed: $line in src/$file ($output)"
    failed=1
  fi
done <<'CASES'
ui/views/TfrmEnergy.cpp|#include "ui/shell/KorvexWindow.h"|1
ui/views/TfrmEnergy.cpp|#include <ui/shell/KorvexWindow.h>|1
ui/views/TfrmEnergy.cpp|#include "../shell/KorvexWindow.h"|1
ui/views/TfrmEnergy.cpp|  #  include "../settings/TfrmTariff.h"|1
ui/kit/Chrome.cpp|#include "ui/screen/ScreenForm.h"|1
ui/kit/Chrome.cpp|#include "../screen/ScreenForm.h"|1
ui/chart/ChartView.cpp|#include <ui/kit/Chrome.h>|1
core/store/Store.cpp|#include "ui/kit/Chrome.h"|1
core/store/Store.cpp|#include <ui/kit/Chrome.h>|1
core/store/Store.cpp|#include "../../ui/kit/Chrome.h"|1
ui/views/TfrmEnergy.cpp|#include "ui/views/ViewForm.h"|0
ui/views/TfrmEnergy.cpp|#include "ViewForm.h"|0
ui/views/TfrmEnergy.cpp|#include "../screen/ScreenForm.h"|0
ui/views/TfrmEnergy.cpp|#include <ui/kit/Chrome.h>|0
ui/shell/KorvexShell.cpp|#include "ui/settings/TfrmTariff.h"|0
ui/screen/ScreenForm.cpp|#include "core/store/Store.h"|0
core/store/Store.cpp|#include <QString>|0
CASES

# A ui folder the table does not know.
tree
mkdir -p "$work/tree/src/ui/extra"
if bash "$check" "$work/tree" >/dev/null 2>&1; then
  echo "not refused: a ui folder outside the table"
  failed=1
fi
exit "$failed"
