#pragma once
#include "core/views/ChartModel.h"
#include "core/views/PeriodTexts.h"
#include "core/views/PeriodWindow.h"

#include <optional>

namespace korvex {

// The three totals under a cost chart, each "word = value sign": "Load = 0.12 $".
struct TCostTotals {
    QString Load;
    QString Generation;
    QString GridNet;
};

// Load and generation costs of the shown period, each rounded to 0.01 (ties to even),
// and the grid net cost between them; the generation's reads "Generation earned = 0.91 $".
// An unknown cost shows NoFigure, and the net of one known side is that side's.
TCostTotals CostTotals(const std::optional<double>& loadCost, const std::optional<double>& generationCost,
                       const TPeriodTexts& texts, const QString& currencySign);

// The chart of a cost or carbon screen, with the totals on the cost screens only.
using TPeriodChart = TScreenChart<TCostTotals>;

// One bar per slot of the anchor's period (PeriodGrid), from the load meters' sums:
// their cost, or their energy × Co2Factor of Environment. A slot without a row, or
// whose figure is unknown, has no bar. The cost totals add the known costs of the load
// slots and of the generation meters' rows of the same slots. A CO2 factor that is not
// a number raises ConversionError.
TPeriodChart BuildPeriodChart(const QString& gatewayId, TPeriod period, TMeasure measure, const QDateTime& anchor,
                              const TPeriodTexts& texts);

} // namespace korvex
