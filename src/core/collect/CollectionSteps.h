#pragma once
#include "core/collect/CollectBuffers.h"
#include "core/link/Protocol.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace korvex {

// ReplyMask bits of the nine measurement replies: the kinds received in the current step.
enum ReplyBit : quint16 {
    DemandBit = 1,
    ReadingBit = 2,
    MinDemandBit = 4,
    MinReadingBit = 8,
    TemperatureBit = 16,
    HReadingBit = 32,
    DReadingBit = 64,
    MReadingBit = 128,
    YReadingBit = 256,
};

// One request of a step and the reply it expects.
struct StepRequest {
    const char* key;  // "GETREADING"; the meter number is appended unless perMeter is false
    int replyMessage; // WM_REPLY_…
};

struct CollectStep {
    QList<StepRequest> requests; // in frame order, for each meter in turn
    bool perMeter;
    int tries; // seconds to wait at most
};

// The seven steps of a run, in order (step k at index k - 1).
const std::array<CollectStep, 7>& CollectSteps();

// Seconds between meter samples and between temperature samples.
struct SampleIntervals {
    int meter = 30;
    int sensor = 10;
};

// Network.ini Gateway_<id> MetSampleInterval and SensorsSampleInterval. A value that
// is not a whole number, or is 0 or less, gives its default: the counts divide by it.
SampleIntervals ReadSampleIntervals(const QString& gatewayId);

// Whole seconds from a time text to now, never negative; nothing when the text is
// empty. Throws ConversionError for a text that is not a time.
std::optional<qint64> SecondsSince(const QString& time, const QDateTime& now);

// For each step and meter (index meter - 1; the temperature step has one entry), the
// time its records are missing from: LastUpdateTime, or the meter's newest stored row of
// the step's table (NewestStored: none after the buffers' LatestAllowed) when that is
// older, so that a kind a run did not bring is asked for again. Empty (everything the
// gateway holds) without a LastUpdateTime, and for a meter with no row of the table:
// that meter alone asks for everything. The temperatures reach back as far as the
// oldest of the meters' sample and minute times; the month and year steps always ask
// for everything. Throws ConversionError for a LastUpdateTime that is not a time;
// reads the store, so a broken store raises its error.
std::array<QStringList, 7> MissingSince(CollectBuffers& buffers, int meters, const QString& lastUpdateTime);

// The record count of each request of each step: 0 (everything) where the time since
// is unknown, and for the month and year steps.
std::array<QList<int>, 7> StepCounts(const std::array<QList<std::optional<qint64>>, 7>& elapsedSeconds,
                                     const SampleIntervals& intervals);

// One frame's items: the step's requests for meters 1 … counts.size(), each with its
// meter's count (a step that is not per meter: once, with the first count).
TArrayProtocolData StepItems(const CollectStep& step, const QList<int>& counts);

} // namespace korvex
