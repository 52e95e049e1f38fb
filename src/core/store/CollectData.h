#pragma once
#include <QList>
#include <QString>
#include <optional>

namespace korvex {

// One stored row, as written and as read back; also one slot of a query result. A
// figure nobody measured is unknown (nullopt; SQL NULL in the store), never 0: the energy
// and cost of a meter's first reading, the temperature without a sample near it. A
// total skips the unknown parts of it and is unknown only when all of them are.
struct TCollectData {
    QString ZQ52G_ID;    // gateway id
    QString ZQ52T_ID;    // meter number as decimal text; empty in all-meter results
    QString CollectTime; // start of the row's period, "yyyy-MM-dd hh:mm:ss"
    std::optional<double> Power;
    double SumEnergy = 0.0; // the meter's reading: every stored row has one
    std::optional<double> Energy;
    std::optional<double> Temperature;
    std::optional<double> Cost;
    qint32 Type = 0;
    qint32 GapMark = 0; // -1 on a slot added by gap filling; never stored
};

using TASecondData = QList<TCollectData>;
using TAMinuteData = QList<TCollectData>;
using TAHourData = QList<TCollectData>;
using TADayData = QList<TCollectData>;
using TAWeekData = QList<TCollectData>;
using TAMonthData = QList<TCollectData>;
using TAYearData = QList<TCollectData>;

// The rows of one meter that one collection run stores.
struct TMetData {
    TASecondData SecondRows;
    TAMinuteData MinuteRows;
    TAHourData HourRows;
    TADayData DayRows;
    TAWeekData WeekRows; // never filled
    TAMonthData MonthRows;
    TAYearData YearRows;
};

} // namespace korvex
