#pragma once
#include "core/common/TariffTypes.h"
#include "core/store/PeriodQueries.h"
#include "core/views/ChartModel.h"
#include "core/views/PeriodTexts.h"
#include "core/views/PeriodWindow.h"

namespace korvex {

// The three totals under a cost chart (CostTotalLoad, CostTotalGeneration and
// CostTotalNet of the label table), each "word = value sign": "Used = 0.12 $",
// "Generation earned = 0.91 $", "From the grid = -0.79 $".
struct TCostTotals {
    QString Load;
    QString Generation;
    QString GridNet;
};

// Load and generation costs of the shown period, as the store added them up, and the net
// between them, each rounded to 0.01 once (ties to even). An unknown cost shows NoFigure,
// and the net of one known side is that side's; a period nothing was stored for says
// "no data" alone.
TCostTotals CostTotals(const TPeriodSum& load, const TPeriodSum& generation, const TPeriodTexts& texts,
                       const QString& currencySign);

// The chart of a cost or carbon screen, with the totals on the cost screens only.
using TPeriodChart = TScreenChart<TCostTotals>;

// What a chart takes from the user's settings.
struct TPeriodChartSettings {
    const TTariff& Tariff;
    double Co2Factor = 0.0; // kg CO2 per kWh
    QString CurrencySign;
};

// One bar per slot of the anchor's period (PeriodGrid), from the load meters' sums:
// their cost (in the currency, the day's bars in the colours of the newest version's
// time-of-use hours), or their energy × the CO2 factor. A slot without a row, or
// whose figure is unknown, has no bar; a period without any says "no data" over its
// plot, or the total of the day, month or year where the gateway kept only that. The
// cost totals add the known costs of the load meters' and of the generation meters'
// rows of the period's slots in the store. A CO2 factor that is not a number raises
// ConversionError.
TPeriodChart BuildPeriodChart(const QString& gatewayId, const TPeriodChartSettings& settings, TPeriod period,
                              TMeasure measure, const QDateTime& anchor, const TPeriodTexts& texts);

} // namespace korvex
