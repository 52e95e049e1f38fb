#pragma once
#include "core/store/CommitListener.h"
#include "core/store/StoreTables.h"
#include <QString>
#include <optional>

namespace korvex {

// One stored row as the engine gets it: its table and meter, its time in UTC, and each
// figure only when it is known. A figure nobody measured is no field of the point.
struct ForwardRow {
    TStoreTable Table = TStoreTable::SecondData;
    QString Meter;
    qint32 Type = 0;
    qint64 UtcSeconds = 0;
    std::optional<double> Power;
    std::optional<double> SumEnergy;
    std::optional<double> Energy;
    std::optional<double> Temperature;
    std::optional<double> Cost;
};

// The tables whose rows go to the engine: seconds, minute, hour, day, month and year.
bool IsForwardedTable(TStoreTable table);

class LocalTimes;
// A stored row of a forwarded table as the engine gets it, into row (which keeps its
// texts from call to call); false for one whose meter cannot be a tag (empty, or with a
// control character) or whose time is none.
bool ReadForwardRow(TStoreTable table, const TCollectData& stored, LocalTimes& times, ForwardRow& row);

} // namespace korvex
