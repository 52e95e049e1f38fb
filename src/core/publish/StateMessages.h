#pragma once
#include "core/publish/MqttMessage.h"

namespace korvex {

// The gateway's state as its database holds it, one plain number per topic. Per meter,
// from its newest seconds or minute row, whichever is newer: power (W), cumulative
// energy (kWh, SumEnergy) and temperature (°C); from its row of today in DayData:
// today's energy (kWh) and cost.
// For the gateway: the load and generation power of those rows that know it (W), and
// the net power of what is known. A meter
// without rows, or without a row of today, publishes nothing for what it lacks, and no
// figure whose value is unknown is published.
MqttMessages StateMessages(const QString& prefix, const QString& gatewayId);

} // namespace korvex
