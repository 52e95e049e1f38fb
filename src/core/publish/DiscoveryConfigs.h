#pragma once
#include "core/publish/MqttMessage.h"
#include "core/publish/MqttSettings.h"

namespace korvex {

// One Home Assistant discovery config per sensor of the gateway, under
// <discovery prefix>/sensor/korvex_<gateway>/<object>/config (the gateway id with
// '_' and '.' escaped, so that no two gateways meet). Each meter is a device
// of its own (named by its description, model ZQ52G) reached through the gateway's
// device, which holds the gateway's totals.
MqttMessages DiscoveryConfigs(const MqttSettings& settings, const QString& gatewayId);

// The ISO 4217 code of the currency setting (SystemBasic.ini [Gateway] CurrencyUnit).
QString CurrencyCode(const QString& currencyUnit);

} // namespace korvex
