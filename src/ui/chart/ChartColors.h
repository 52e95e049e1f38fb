#pragma once
#include "core/views/ChartModel.h"
#include <QColor>

namespace korvex {

// A blue-green-red colour ($00BBGGRR, red in the lowest byte) as a screen colour; the
// highest byte is ignored.
QColor ColorFromBgr(TBgrColor color);

} // namespace korvex
