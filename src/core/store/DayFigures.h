#pragma once
#include "core/store/GridFlows.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace korvex {

class StoreDb;

// The figures of each day that the insights read over months and years, rolled up from
// the day's minute rows when they are stored, so that a year is 365 rows and not half a
// million minutes: the gateway's grid flows (table GridDays) and each meter's lowest
// steady power, its always-on load (table BaseLoadDays). Each day is keyed by its start,
// "yyyy-MM-dd 00:00:00" as in DayData. Both tables are made when first needed in a file
// that predates them; a day that has no figures yet is rolled up by a later run.

// The night whose lowest power is the night's always-on load: 00:00 to 06:00.
inline constexpr int NightEndHour = 6;
// The always-on load of a span: the 1st percentile of its minutes' power.
inline constexpr double BaseLoadPercent = 1.0;

// A meter's always-on power of one day, in kW, over the minutes that know their power.
struct TBaseLoadDay {
    QString Day;
    std::optional<double> DayBase; // of the whole day
    int DayMinutes = 0;
    std::optional<double> NightBase; // of its night
    int NightMinutes = 0;
};

struct TGridDay {
    QString Day;
    std::optional<GridFlows> Flows; // nothing when no minute of the day counts
};

// Rolls up the figures of the days (day starts) from the minute rows of meters
// 1 … meters, replacing what was there, inside the caller's transaction when there is
// one. A day without minute rows gets figures that know nothing.
void RollUpDayFigures(const QString& gatewayId, int meters, const QStringList& days);
// Rolls up at most `limit` days that have day rows but no figures yet, the newest first,
// from the gateway's first minute row on; returns how many.
int RollUpMissingDayFigures(const QString& gatewayId, int meters, int limit);
// Forgets the figures of the days from fromDay on (its minutes were moved or deleted),
// up to toDay when one is given; a later run rolls them up again.
void ForgetDayFigures(StoreDb& db, const QString& gatewayId, const QString& fromDay, const QString& toDay = QString());

// The stored figures of the days with fromDay ≤ day ≤ toDay, in time order; a day not
// rolled up yet has no entry.
QList<TGridDay> StoredGridDays(const QString& gatewayId, const QString& fromDay, const QString& toDay);
QList<TBaseLoadDay> StoredBaseLoadDays(const QString& gatewayId, const QString& meter, const QString& fromDay,
                                       const QString& toDay);

// The meter's known minute powers with from ≤ CollectTime ≤ to, in kW.
std::vector<double> MinutePowers(const QString& gatewayId, const QString& meter, const QString& from,
                                 const QString& to);

} // namespace korvex
