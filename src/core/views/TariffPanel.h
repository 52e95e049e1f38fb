#pragma once
#include <QList>
#include <QString>

namespace korvex {

// One item of a cost screen's tariff panel: the rate's name and price per kWh.
struct TTariffItem {
    QString Name;
    QString Price;
};

// The rates of the tariff mode in force, as pricing uses them: "Simple rate" alone, the
// tiers in use ("Rate1" …), or the time-of-use rates in use with their own names (a
// hand-edited count brought into range as pricing does). The screen lays them out two
// to a row.
struct TTariffPanel {
    QList<TTariffItem> Items;
    int rows() const { return static_cast<int>((Items.size() + 1) / 2); }
};
// From the tariff of Environment.
TTariffPanel BuildTariffPanel();

} // namespace korvex
