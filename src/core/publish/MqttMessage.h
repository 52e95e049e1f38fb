#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

namespace korvex {

// One message to the broker: a state or config, retained; an event (an alert) is not,
// so that no subscriber takes it for new when it subscribes.
struct MqttMessage {
    QString topic;
    QByteArray payload;
    bool retained = true;
    bool operator==(const MqttMessage&) const = default;
};
using MqttMessages = QList<MqttMessage>;

} // namespace korvex
