#pragma once
#include <QRect>
#include <QString>

class QTabBar;
class QWidget;

namespace korvex {

// The tabs of a screen that edits each meter of the selected gateway: "MET1" … "MET"n.

// The tab bar `tabMet`, placed.
QTabBar* AddMeterTabs(QWidget* parent, const QRect& at);
// Tabs for meters 1 … meters, the first chosen, without a change signal.
void SetMeterTabs(QTabBar* tabs, int meters);
// "MET" n: the caption of meter n's tab, which also names its hour-factor section.
QString MeterTabCaption(int meter);

} // namespace korvex
