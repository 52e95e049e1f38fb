#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

namespace korvex {

// One message to the broker; everything Korvex publishes is retained.
struct MqttMessage {
    QString topic;
    QByteArray payload;
    bool operator==(const MqttMessage&) const = default;
};
using MqttMessages = QList<MqttMessage>;

} // namespace korvex
