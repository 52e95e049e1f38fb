/*
 * Builds the tab bar and refills it with one tab per meter, tab index 0 standing for meter 1.
 */
#include "ui/device/MeterTabs.h"
#include <QSignalBlocker>
#include <QTabBar>

namespace korvex {

QTabBar* AddMeterTabs(QWidget* parent, const QRect& at)
{
    auto* tabs = new QTabBar(parent);
    tabs->setObjectName(QStringLiteral("tabMet"));
    tabs->setGeometry(at);
    tabs->setExpanding(false);
    return tabs;
}

void SetMeterTabs(QTabBar* tabs, int meters)
{
    // Removing and adding tabs moves the current index; with that silenced, the caller has to show
    // the first meter itself.
    const QSignalBlocker quiet(tabs);
    while (tabs->count() > 0)
        tabs->removeTab(0);
    for (int n = 1; n <= meters; ++n)
        tabs->addTab(MeterTabCaption(n));
    tabs->setCurrentIndex(0);
}

QString MeterTabCaption(int meter)
{
    return QStringLiteral("MET%1").arg(meter);
}

} // namespace korvex
