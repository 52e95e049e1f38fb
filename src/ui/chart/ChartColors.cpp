/*
 * Takes red, green and blue from the colour's lowest three bytes by shifting and masking.
 */
#include "ui/chart/ChartColors.h"

namespace korvex {

QColor ColorFromBgr(TBgrColor color)
{
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

} // namespace korvex
