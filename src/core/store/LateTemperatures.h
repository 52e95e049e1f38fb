#pragma once
#include "core/store/CollectData.h"
#include "core/store/StoreTables.h"
#include <QString>
#include <optional>

namespace korvex {

// Temperatures that came after the rows they belong to: a run whose temperature step went
// unanswered stored its samples and minutes without them, and the gateway still holds
// them for a while.

// The time from which the gateway's stored samples and minute rows (of every meter, up
// to bound) lack temperatures: that of the newest one holding a temperature when a later
// one holds none, reaching back a day at most. Nothing when no row after the newest
// temperature lacks one, or no row is stored.
std::optional<QString> TemperaturesMissingFrom(const QString& gatewayId, const QString& bound);

// The gateway's samples (SecondData) or minute rows with from ≤ CollectTime ≤ to whose
// temperature is unknown: their meter and time.
QList<TCollectData> RowsWithoutTemperature(const QString& gatewayId, TStoreTable table, const QString& from,
                                           const QString& to);

// Gives such a row the temperature that came for it.
void SetTemperature(const TCollectData& row, TStoreTable table, double temperature);

// The hour, day, month and year rows of the meter whose periods hold a minute from
// from to to and whose temperature is unknown take the average of their minutes' known
// temperatures, as a reading does.
void FillPeriodTemperatures(const QString& gatewayId, const QString& meter, const QString& from, const QString& to);

} // namespace korvex
