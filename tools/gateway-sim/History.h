#pragma once
#include "MeterCurve.h"
#include <QStringList>
#include <map>
#include <memory>

namespace korvex::sim {

enum class RecordKind { Demand, Reading, MinuteDemand, MinuteReading, Hour, Day, Month, Year, Temperature };

// How far back each buffer of the gateway reaches.
struct HistorySpans {
    qint64 sampleSeconds = 3600;  // DEMAND, READING, TEMPERATURE
    qint64 minuteSeconds = 86400; // MINDEMAND, MINREADING
    qint64 hourSeconds = 7 * 86400;
    int days = 62;
    int months = 24;
    int years = 5;

    // Seconds samples for historySeconds; every buffer reaches back at least
    // backlogDays plus an hour (a day for the coarse ones), so a collector that last
    // stored that long ago gets everything it asks for, its margin of records included.
    static HistorySpans For(qint64 historySeconds, int backlogDays);
};

// The gateway's record buffers, computed from the curves at the moment of asking.
class History {
public:
    // origin: the instant at which every meter shows its first reading.
    History(quint64 seed, qint64 origin, const HistorySpans& spans);

    // The record texts of a measurement reply: the newest `count` records at `now`,
    // oldest first; a count of 0 gives all the buffer holds. `interval` is the sample
    // interval in seconds (used by DEMAND, READING and TEMPERATURE). Temperature
    // records ignore the meter.
    QStringList records(RecordKind kind, int meter, MeterKind meterKind, int count, qint64 now, int interval) const;

    // The instants of those records.
    QList<qint64> stamps(RecordKind kind, int count, qint64 now, int interval) const;

    const MeterCurve& curve(int meter, MeterKind kind) const;
    double temperatureAt(qint64 t) const;

private:
    quint64 m_seed;
    qint64 m_origin;
    HistorySpans m_spans;
    mutable std::map<std::pair<int, MeterKind>, std::unique_ptr<MeterCurve>> m_curves;
};

// The time part of a record in the reply's fixed layout, separator included
// ("03/14/2011 17:59:30," for a sample).
QString RecordStamp(RecordKind kind, qint64 t);

} // namespace korvex::sim
