#include "core/views/CarbonPanel.h"
#include "core/common/Clock.h"
#include "core/common/Errors.h"
#include "core/common/TextUtils.h"
#include "core/views/CostPanel.h"
#include "core/views/PanelFigures.h"
#include "core/views/PanelText.h"
#include "core/views/ViewTimes.h"
#include <algorithm>
#include <cmath>

namespace korvex {

double CheckedCo2Factor(double factor)
{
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

TCarbonPanel CarbonPanel(TPeriod period, const TCarbonFigures& figures, double factor, const QString& noData)
{
    const int width = period == TPeriod::Day ? 8 : 9;
    const auto footprint = [factor](const std::optional<double>& energy) -> std::optional<double> {
        if (!energy)
            return std::nullopt;
        return RoundHalfEven(*energy * factor, 3);
    };
    TCarbonPanel panel;
    panel.Footprint = PeriodFigureText(footprint(figures.Energy), figures.Stored, noData, width);
    panel.Energy = PeriodFigureText(figures.Energy, figures.Stored, noData, width);
    panel.Average = FigureText(footprint(figures.Average), width);
    panel.HigherThanAverage = Exceeds(figures.EnergyPerDay, figures.Average);
    panel.Stored = figures.Stored;
    return panel;
}

namespace {

QDateTime TimeOf(const std::optional<TCollectData>& row)
{
    return row ? StoredTime(row->CollectTime).value_or(QDateTime()) : QDateTime();
}

} // namespace

TCarbonPanel BuildCarbonPanel(const QString& gatewayId, double co2Factor, TPeriod period, const QDateTime& anchor,
                              const TPeriodTexts& texts)
{
    const double factor = CheckedCo2Factor(co2Factor);
    const QDateTime start = PeriodStart(period, anchor);
    const TPeriodSum load = LoadOfPeriod(gatewayId, period, anchor);
    TCarbonFigures figures;
    figures.Energy = load.Energy;
    figures.Stored = load.Rows > 0;
    figures.Average = AverageDailyEnergyFigure(gatewayId, 1);
    figures.EnergyPerDay = figures.Energy;
    if (period != TPeriod::Day && figures.Energy) {
        const std::optional<TCollectData> latestDay = LatestOfLoad(TStoreTable::DayData, gatewayId);
        figures.EnergyPerDay = EnergyPerDay(period, *figures.Energy, start, TimeOf(latestDay));
    }
    TCarbonPanel panel = CarbonPanel(period, figures, factor, texts.Words.NoData);
    panel.Caption = PeriodCaption(period, start, Now().date(), texts);
    return panel;
}

} // namespace korvex
