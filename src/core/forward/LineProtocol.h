#pragma once
#include "core/forward/ForwardRow.h"
#include <QByteArray>
#include <QString>

namespace korvex {

// Writes rows as InfluxDB line protocol points, each line ended by '\n', timestamps in
// seconds (precision=s): korvex_power value=<kW>; korvex_energy value=<kWh of the period>,
// reading=<the meter's cumulative kWh>; korvex_cost value=<currency>; korvex_temperature
// value=<°C>; each with the tags gateway, meter, table (second, minute, hour, day, month,
// year) and type (the meter's electric-type code). A figure that is unknown, or no finite
// number, is left out, and a point without a field is not written; a seconds row carries
// no cost (it is never priced). The tags of the last row are kept: rows come series by series.
class LineWriter {
public:
    // Returns the number of points appended.
    int append(QByteArray& out, const QString& gatewayId, const ForwardRow& row);

private:
    QString m_gateway;
    QString m_meter;
    TStoreTable m_table = TStoreTable::WeekData;
    qint32 m_type = 0;
    QByteArray m_tags;
};

// The table's tag value: "second" … "year".
const char* TableTag(TStoreTable table);

} // namespace korvex
