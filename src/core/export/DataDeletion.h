#pragma once
#include "core/export/DataTable.h"
#include <QDate>
#include <optional>

namespace korvex {

// The data screen's delete: the resolution's rows of the gateway whose period lies from the one of `from` to the one of
// `to`, both included, for every meter. The dates are read as the screen shows them: minutes and hours from the start
// of the first day to the end of the last, weeks (from Sunday), months and years whole. Nothing when to is before from.

// What such a delete would remove.
struct TDataDeletion {
    int rows = 0;
    // The first and the last period, as the grid's time column shows them.
    QString first;
    QString last;
    // What the gateway still holds of the range comes back at the next collection: a
    // run stores, of each meter and kind, the records from its newest stored row on
    // (all it is sent, for a meter with none), so a range that holds some meter's newest
    // row is filled in again; and every week that holds day rows is rolled up again.
    bool comesBack = false;
};

// Nothing, with one exception-log line, when the store fails.
std::optional<TDataDeletion> PlanDataDeletion(const QString& gatewayId, TDataResolution resolution, const QDate& from,
                                              const QDate& to);

// False, with one exception-log line, when the store fails.
bool DeleteDataRange(const QString& gatewayId, TDataResolution resolution, const QDate& from, const QDate& to);

} // namespace korvex
