#pragma once
#include "core/views/PeriodWindow.h"
#include <QString>
#include <optional>

namespace korvex {

// The summary panel of a cost screen: what the load meters cost in the latest stored
// period (day, week, month or year), and its energy: the load meters' on the day screen,
// the net energy of all meters on the others. Cut to 7 characters on the day screen, 9
// on the others; NoFigure where the store holds no such period.
struct TCostPanel {
    QString Cost;
    QString Energy; // kWh
};
TCostPanel CostPanel(TPeriod period, const std::optional<double>& cost, const std::optional<double>& energy);
TCostPanel BuildCostPanel(const QString& gatewayId, TPeriod period);

// The picture of a currency setting, "USD.bmp"; empty when the setting is not a plain
// name (letters, digits, "_" or "-"), so that it never leads out of the images folder.
QString CurrencyPicture(const QString& currencyUnit);

} // namespace korvex
