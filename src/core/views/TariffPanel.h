#pragma once
#include "core/common/TariffTypes.h"
#include "core/views/ChartModel.h"
#include <QList>
#include <QString>
#include <optional>

namespace korvex {

// One item of a cost screen's tariff panel: the rate's name and price per kWh, and for a
// time-of-use rate the colour its hours have on the day chart.
struct TTariffItem {
    QString Name;
    QString Price;
    std::optional<TBgrColor> Color;
};

// The rates of the tariff mode in force, as pricing uses them: "Simple rate" alone, the
// tiers in use ("Rate1" …), or the time-of-use rates in use with their own names (a
// hand-edited count brought into range as pricing does). The screen lays them out two
// to a row.
struct TTariffPanel {
    QList<TTariffItem> Items;
    int rows() const { return static_cast<int>((Items.size() + 1) / 2); }
};
// From the newest version of the tariff.
TTariffPanel BuildTariffPanel(const TTariff& tariff);

} // namespace korvex
