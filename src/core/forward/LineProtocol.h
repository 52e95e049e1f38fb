#pragma once
#include "core/forward/ForwardRow.h"
#include <QByteArray>
#include <QString>

namespace korvex {

// The InfluxDB line protocol points of one row, each line ended by '\n', timestamps in
// seconds (precision=s): korvex_power value=<kW>; korvex_energy value=<kWh of the period>,
// reading=<the meter's cumulative kWh>; korvex_cost value=<currency>; korvex_temperature
// value=<°C>; each with the tags gateway, meter, table (second, minute, hour, day, month,
// year) and type (the meter's electric-type code). A figure that is unknown, or no finite
// number, is left out, and a point without a field is not written; a seconds row carries
// no cost (it is never priced). Returns the number of points appended.
int AppendPoints(QByteArray& out, const QString& gatewayId, const ForwardRow& row);

// The table's tag value: "second" … "year".
const char* TableTag(TStoreTable table);

} // namespace korvex
