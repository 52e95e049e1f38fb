#pragma once
#include "core/store/CollectData.h"
#include <QList>
#include <QSet>
#include <QString>

namespace korvex {

// What a run gathers before it is stored. The meter buffers stay from run to run
// until their meter is stored; the temperatures are the run's own.
struct CollectBuffers {
    QString GatewayId;
    QString TemperaturesFrom;          // of the run: temperature samples before it are not wanted
    QString LatestAllowed;             // of the run: records later than this are refused; empty for no bound
    bool OnGatewaysClock = false;      // of the run: LatestAllowed is the gateway's clock and the tolerance
    TAMetData MetData;                 // index = meter number - 1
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
