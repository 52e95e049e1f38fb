#include "core/views/PanelFigures.h"
#include "core/common/Clock.h"
#include "core/common/TextUtils.h"
#include "core/store/PeriodQueries.h"
#include "core/store/SingleValues.h"
#include <cmath>

namespace korvex {

namespace {

std::optional<TCollectData> Found(const TCollectData& row)
{
    return row.CollectTime.isEmpty() ? std::nullopt : std::optional<TCollectData>(row);
}

std::optional<double> Finite(double value)
{
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

QDateTime DayOf(const QDateTime& t)
{
    return MakeDateTime(t.date().year(), t.date().month(), t.date().day());
}

} // namespace

std::optional<TCollectData> LatestOfLoad(TStoreTable table, const QString& gatewayId)
{
    return Found(LatestLoadTotals(table, gatewayId));
}

std::optional<TCollectData> LatestOfAll(TStoreTable table, const QString& gatewayId)
{
    return Found(LatestNetTotals(table, gatewayId));
}

std::optional<double> FigureOf(const std::optional<TCollectData>& row, double TCollectData::*field)
{
    return row ? Finite((*row).*field) : std::nullopt;
}

std::optional<double> AverageDailyEnergyFigure(const QString& gatewayId, qint32 type)
{
    const QDateTime today = Now();
    const QDate monthAgo = today.addDays(-31).date();
    const QDateTime from = MakeDateTime(monthAgo.year(), monthAgo.month(), 1);
    // One sum per day: with two meters of the type, an average per row would halve the day.
    const QList<TCollectData> days = TypedSums(TStoreTable::DayData, gatewayId, type, from, DayOf(today.addDays(-1)));
    if (days.isEmpty())
        return std::nullopt;
    double sum = 0.0;
    for (const TCollectData& day : days)
        sum += day.Energy;
    return Finite(RoundHalfEven(sum / static_cast<double>(days.size()), 3));
}

std::optional<double> TodayAverageTemperatureFigure(const QString& gatewayId,
                                                    const std::optional<QDateTime>& newestMinute)
{
    if (!newestMinute)
        return std::nullopt;
    const QDateTime now = Now();
    const QDateTime today = DayOf(now);
    if (*newestMinute < today)
        return std::nullopt;
    // Samples after now (a clock set back) say nothing of the span up to now.
    if (*newestMinute > now && PeriodRows(TStoreTable::MinuteData, gatewayId, QString(), today, now).isEmpty())
        return std::nullopt;
    return Finite(TodayAverageTemperature(gatewayId, QString()));
}

} // namespace korvex
