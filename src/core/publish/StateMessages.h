#pragma once
#include "core/common/TariffTypes.h"
#include "core/publish/MqttMessage.h"
#include <QHash>
#include <optional>

namespace korvex {

// What a session's state messages have said so far: a commit repeats no power whose
// sample did not move (so that the power sensors' expiry shows a meter that stopped),
// and finishes the day of the grid figures before it starts the next.
struct PublishedFigures {
    QHash<int, QString> powerSampleTimes; // per meter, the time of the sample its power came from
    QString gridDay;                      // "yyyy-MM-dd" of the grid figures last published
};

// The gateway's state as its database holds it, one plain number per topic, energies
// before the price (Home Assistant prices an energy's growth at the price it holds when
// the energy comes). Per meter, from its newest seconds or minute row, whichever is
// newer: power (W, when that row is newer than the one of the power published before);
// its count to date (kWh, MeterEnergyToDate: its reading where it never started a new
// count, and never jumping with one); the cost of all its days; from its row of
// today in DayData: today's energy (kWh) and cost. For the gateway: the load,
// generation and net power of those rows (W, when a meter's power is published), the
// temperature of the newest of them (°C), today's grid import, export and house energy
// and the solar used at home (kWh, and in per cent of the generation and of the load)
// when a generation meter is configured, and the price of a kWh now (CurrentPrice).
// Nothing is said of what the database does not hold, nor of a figure it holds as
// unknown (a power that could not be read, the energy of a first reading, a temperature
// without a sample); the gateway's power adds up the meters that know theirs.
MqttMessages StateMessages(const QString& prefix, const QString& gatewayId, const TTariff& tariff,
                           PublishedFigures& published);

// The price of a kWh consumed now under the newest version, per kWh: the simple rate, the time-of-use rate in
// force now, or the tiered band of the one load meter's month so far (HasOnePrice).
std::optional<double> CurrentPrice(const QString& gatewayId, const TTariff& tariff);

} // namespace korvex
