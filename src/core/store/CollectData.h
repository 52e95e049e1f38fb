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

// A record of one instant as a run holds it: its time in naive seconds since 1970
// (TextToSeconds; the text is made once, as its row is stored) and its number.
struct TimedValue {
    qint64 At = 0;
    double Value = 0.0;
    bool operator==(const TimedValue&) const = default;
};

// A minute reading waiting for the power of its minute: the time the minute starts,
// the meter's reading, and the temperature at the minute's end as it came.
struct MinuteReading {
    qint64 At = 0;
    double SumEnergy = 0.0;
    std::optional<double> Temperature;
    bool operator==(const MinuteReading&) const = default;
};

// What a run holds of one meter until the meter is stored: samples and minutes as
// times and numbers (a week of 30-second samples is some 20 000 of them a kind), the few
// coarse readings as the rows they become.
struct TMetData {
    QList<TimedValue> DemandSamples;  // the power at each sample
    QList<TimedValue> ReadingSamples; // the reading at each sample
    QList<TimedValue> MinuteDemand;   // the power of each minute, by the minute's start
    QList<MinuteReading> MinuteRows;
    TAHourData HourRows;
    TADayData DayRows;
    TAMonthData MonthRows;
    TAYearData YearRows;
};

using TAMetData = QList<TMetData>; // index = meter number - 1

// The rows of one meter that one collection run stores.
struct TMeterRows {
    TASecondData SecondRows;
    TAMinuteData MinuteRows;
    TAHourData HourRows;
    TADayData DayRows;
    TAMonthData MonthRows;
    TAYearData YearRows;
};

} // namespace korvex
