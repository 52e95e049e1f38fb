#include "core/views/CarbonPanel.h"
#include "core/common/Calendar.h"
#include "core/common/Environment.h"
#include "core/common/Errors.h"
#include "core/common/TextUtils.h"
#include "core/store/PeriodQueries.h"
#include "core/store/SingleValues.h"
#include "core/views/PanelText.h"
#include <algorithm>
#include <cmath>

namespace korvex {

double CheckedCo2Factor()
{
    const double factor = Environment.Co2Factor;
    if (!std::isfinite(factor))
        throw ConversionError(QStringLiteral("the CO2 factor '%1' is not a number").arg(factor));
    return factor;
}

double EnergyPerDay(TPeriod period, double energy, const QDateTime& periodStart, const QDateTime& latestDay)
{
    if (!periodStart.isValid() || !latestDay.isValid())
        return energy;
    const qint64 counted = periodStart.date().daysTo(latestDay.date()) + 1;
    const qint64 days = std::clamp<qint64>(counted, 1, DaysInPeriod(period, periodStart));
    return energy / static_cast<double>(days);
}

TCarbonPanel CarbonPanel(TPeriod period, const TCarbonFigures& figures, double factor)
{
    const int width = period == TPeriod::Day ? 8 : 9;
    TCarbonPanel panel;
    panel.Footprint = PanelNumber(RoundHalfEven(figures.Energy * factor, 3), width);
    panel.Energy = PanelNumber(figures.Energy, width);
    panel.Average = PanelNumber(RoundHalfEven(figures.Average * factor, 3), width);
    panel.HigherThanAverage = figures.EnergyPerDay > figures.Average;
    return panel;
}

namespace {

QDateTime TimeOf(const TCollectData& row)
{
    return row.CollectTime.isEmpty() ? QDateTime() : TextToDateTime(row.CollectTime);
}

} // namespace

TCarbonPanel BuildCarbonPanel(const QString& gatewayId, TPeriod period)
{
    const double factor = CheckedCo2Factor();
    TCollectData latest;
    LatestTypedTotals(PeriodTable(period), gatewayId, 1, latest);
    TCarbonFigures figures;
    figures.Energy = latest.Energy;
    figures.Average = AverageDailyEnergy(gatewayId, 1);
    figures.EnergyPerDay = figures.Energy;
    if (period != TPeriod::Day) {
        TCollectData latestDay;
        LatestTypedTotals(TStoreTable::DayData, gatewayId, 1, latestDay);
        figures.EnergyPerDay = EnergyPerDay(period, latest.Energy, TimeOf(latest), TimeOf(latestDay));
    }
    return CarbonPanel(period, figures, factor);
}

} // namespace korvex
