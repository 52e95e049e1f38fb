#pragma once
#include "core/store/StoreTables.h"
#include <QMap>
#include <QString>
#include <optional>

namespace korvex {

// The energy through the house's grid connection, netted minute by minute: a minute's
// load meters (Type 1) against its generation meters (every other type), drawn from
// the grid when the load is larger (import = max(0, load − generation)) and fed into it
// when the generation is (export = max(0, generation − load)). What the generation gave
// the house itself is the rest of it. In kWh.
struct GridFlows {
    double Imported = 0.0;
    double Exported = 0.0;
    double HouseLoad = 0.0; // what the load meters used
    double Generated = 0.0; // what the generation meters made
    int Minutes = 0;        // the minutes these add up
    // Minutes left out: a meter that reports in the span had no known energy in them.
    int SkippedMinutes = 0;

    // The generation the house used itself, min(load, generation) minute by minute.
    double selfConsumed() const { return Generated - Exported; }
    // The share of the generation used in the house, in per cent; nothing without generation.
    std::optional<double> selfConsumptionPercent() const;
    // The share of the load met by the house's own generation, in per cent; nothing without load.
    std::optional<double> selfSufficiencyPercent() const;

    GridFlows& operator+=(const GridFlows& other);
};

// The flows of the minute rows of meters 1 … meters with from ≤ CollectTime ≤ to. A
// minute counts only when every meter with a row somewhere in the span knows its energy
// in it: a minute whose solar reading is missing is not all import, and a house meter
// that knows none is not a house that used nothing; such a minute is unknown. Nothing
// when no minute counts.
std::optional<GridFlows> GridFlowsBetween(const QString& gatewayId, int meters, const QString& from, const QString& to);
// The same per minute or per hour (per, MinuteData or HourData), by the period's start
// time; a period none of whose minutes counts has no entry.
QMap<QString, GridFlows> GridFlowsPer(const QString& gatewayId, int meters, const QString& from, const QString& to,
                                      TStoreTable per);

} // namespace korvex
