#pragma once
#include "core/store/CollectData.h"
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace korvex {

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
struct MeterBuffers {
    QList<TimedValue> DemandSamples;  // the power at each sample
    QList<TimedValue> ReadingSamples; // the reading at each sample
    QList<TimedValue> MinuteDemand;   // the power of each minute, by the minute's start
    QList<MinuteReading> MinuteRows;
    TAHourData HourRows;
    TADayData DayRows;
    TAMonthData MonthRows;
    TAYearData YearRows;
};

// What a run gathers before it is stored. The meter buffers stay from run to run
// until their meter is stored; the temperatures are the run's own.
struct CollectBuffers {
    QString GatewayId;
    QString TemperaturesFrom;          // of the run: temperature samples before it are not wanted
    QString LatestAllowed;             // of the run: records later than this are refused; empty for no bound
    bool OnGatewaysClock = false;      // of the run: LatestAllowed is the gateway's clock and the tolerance
    QList<MeterBuffers> MetData;       // index = meter number - 1
    QList<TimedValue> TemperatureData; // the run's samples, in time order
    // The newest stored minute's time and temperature, read as the run starts; no time when none.
    std::optional<qint64> StoredTemperatureAt;
    std::optional<double> StoredTemperature;
    qint64 TemperatureInterval = 10; // of the run: seconds between the gateway's temperature samples
    quint16 ReplyMask = 0;
    QSet<int> AnsweredMeters; // of the run: meters at least one reply came for
    QSet<int> RefusedKinds;   // reply kinds whose refused records this run has logged
    int RefusedRecords = 0;   // of the run: records later than LatestAllowed
    QSet<int> RefusedMeters;  // of the run: meters such records came for
};

} // namespace korvex
