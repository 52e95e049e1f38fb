#pragma once
#include "core/store/PeriodQueries.h"
#include "core/views/PeriodTexts.h"
#include "core/views/PeriodWindow.h"
#include <QString>

namespace korvex {

// The summary panel of a cost screen: what the load meters used and cost (LoadTotals) in
// the period of the chart shown (the anchor's day, week, month or year), and which period
// that is. The cost to cents (half to even, as the totals under the chart), each cut to 7
// characters on the day screen, 9 on the others; "no data" for a period nothing was
// stored for, NoFigure for one whose figure nobody measured.
struct TCostPanel {
    QString Caption; // "SO FAR TODAY", "WEEK OF 13-3-2011" …
    QString Cost;
    QString Energy;      // kWh used
    bool Stored = false; // the units stand beside figures only, not beside "no data"
};
TCostPanel CostPanel(TPeriod period, const TPeriodSum& load, const QString& noData);
TCostPanel BuildCostPanel(const QString& gatewayId, TPeriod period, const QDateTime& anchor, const TPeriodTexts& texts);

// The LoadTotals of the stored period that holds t: its row in PeriodTable.
TPeriodSum LoadOfPeriod(const QString& gatewayId, TPeriod period, const QDateTime& t);

// The picture of a currency setting, "USD.bmp"; empty when the setting is not a plain
// name (letters, digits, "_" or "-"), so that it never leads out of the images folder.
QString CurrencyPicture(const QString& currencyUnit);

} // namespace korvex
