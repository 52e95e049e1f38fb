#pragma once
#include "core/store/CollectData.h"
#include <QString>

namespace korvex {

// What a run gathers before it is stored. The meter buffers stay from run to run
// until their meter is stored; the temperatures are replaced by every reply.
struct CollectBuffers {
    QString GatewayId;
    QString LastUpdateTime;       // of the run: temperatures before it are old
    TAMetData MetData;            // index = meter number - 1
    TASecondData TemperatureData; // in time order
    quint16 ReplyMask = 0;
};

} // namespace korvex
