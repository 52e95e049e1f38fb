#pragma once
#include "core/common/TariffTypes.h"
#include "core/publish/MqttMessage.h"
#include "core/publish/MqttSettings.h"

namespace korvex {

// One Home Assistant discovery config per sensor of the gateway, under
// <discovery prefix>/sensor/korvex_<gateway>/<object>/config (the alerts' event under
// <discovery prefix>/event/…) (the gateway id with
// '_' and '.' escaped, so that no two gateways meet). Each meter is a device
// of its own (named by its description, model ZQ52G) reached through the gateway's
// device, which holds the gateway's own sensors. Each config names Korvex as its origin.
MqttMessages DiscoveryConfigs(const MqttSettings& settings, const QString& gatewayId, const TTariff& tariff);

// The empty retained message, which makes the broker forget a topic and Home Assistant
// remove a sensor, for the config (when discovery is on) and the state of every sensor
// the gateway may once have published and does not now (GoneSensors).
MqttMessages RemovalMessages(const MqttSettings& settings, const QString& gatewayId, const TTariff& tariff);

// Seconds after which a power that no new sample replaced shows as unavailable: two
// runs missed, and the five minutes a run may take at most, rounded up.
int PowerExpirySeconds();

// The ISO 4217 code of the currency setting (SystemBasic.ini [Gateway] CurrencyUnit).
QString CurrencyCode(const QString& currencyUnit);

} // namespace korvex
