#pragma once
#include "core/collect/CollectBuffers.h"
#include "core/link/Protocol.h"
#include <optional>

namespace korvex {

// Turns one measurement reply (WM_REPLY_DEMAND … WM_REPLY_MINDEMAND) into rows of the
// meter's buffers and sets its ReplyMask bit; false for any other message. A meter
// outside the buffers is ignored. Reads the newest stored rows, so a broken store
// raises its error.
//
// A record is taken only when it is newer than both the newest stored row of its
// table and the newest row already held for the meter, so buffers kept from an
// earlier run never take the same record twice. A record dated after the buffers'
// LatestAllowed is refused. A record whose number cannot be read is skipped (one
// exception-log line): it makes no row and never replaces a stored one. Samples and
// minute power wait in their buffers until they are joined to the reading of the same
// instant when stored.
bool HandleMeasurementReply(CollectBuffers& buffers, int messageId, const TProtocolData& item);

// The newest stored minute's average temperature, beside the run's samples; none on an
// empty store.
void ReadStoredTemperature(CollectBuffers& buffers);

// The temperature of a seconds or minute row at a time (in seconds, TextToSeconds): the sample nearest in time among
// the run's samples and the newest stored temperature (the earlier of two as near), when
// it lies within two of the buffers' TemperatureInterval of the time; unknown otherwise.
std::optional<double> getTemperatureValue(const CollectBuffers& buffers, qint64 time);

// The temperature of an hour … year row: the average of the run's samples with
// from ≤ time < to; unknown when none lies there. Times in seconds (TextToSeconds).
std::optional<double> AverageTemperature(const CollectBuffers& buffers, qint64 from, qint64 to);

} // namespace korvex
