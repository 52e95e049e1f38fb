#pragma once
#include "core/store/CollectData.h"
#include "core/store/StoreTables.h"
#include <QDateTime>
#include <optional>

namespace korvex {

// The figures of the summary panels from the store: nothing where it holds nothing,
// so that a panel shows no figure rather than a 0 that nobody measured.

// The load meters' LoadTotals at their newest time in the table.
std::optional<TCollectData> LatestOfLoad(TStoreTable table, const QString& gatewayId);
// The NetTotals of all meters at the gateway's newest time in the table.
std::optional<TCollectData> LatestOfAll(TStoreTable table, const QString& gatewayId);
// The meter's own row at its newest time in the table.
std::optional<TCollectData> LatestOfMeter(TStoreTable table, const QString& gatewayId, const QString& meter);
// A field of a row that may be missing; nothing for a value that is unknown or not finite either.
std::optional<double> FigureOf(const std::optional<TCollectData>& row, std::optional<double> TCollectData::*field);

// The mean of the per-day sums of the type's energy from the first of the month that
// holds the day 31 days before today, to yesterday, rounded to 0.001: the store's
// AverageDailyEnergy, or nothing without a day row of the type in that range.
std::optional<double> AverageDailyEnergyFigure(const QString& gatewayId, qint32 type);

// Today's average temperature over all meters up to now (TodayAverageTemperature), or
// nothing when no minute sample lies in that span; newestMinute is the time of the
// gateway's newest minute sample, if it has one.
std::optional<double> TodayAverageTemperatureFigure(const QString& gatewayId,
                                                    const std::optional<QDateTime>& newestMinute);

} // namespace korvex
