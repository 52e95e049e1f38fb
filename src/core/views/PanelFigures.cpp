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

std::optional<double> Finite(const std::optional<double>& value)
{
    return value && std::isfinite(*value) ? value : std::nullopt;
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

std::optional<TCollectData> LatestOfMeter(TStoreTable table, const QString& gatewayId, const QString& meter)
{
    return Found(LatestRow(table, gatewayId, meter));
}

std::optional<double> FigureOf(const std::optional<TCollectData>& row, std::optional<double> TCollectData::*field)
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
    // A day whose energy nobody measured is no day of the average.
    double sum = 0.0;
    int known = 0;
    for (const TCollectData& day : days) {
        if (day.Energy) {
            sum += *day.Energy;
            ++known;
        }
    }
    if (known == 0)
        return std::nullopt;
    return Finite(RoundHalfEven(sum / known, 3));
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
