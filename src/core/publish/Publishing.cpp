#include "core/publish/Publishing.h"
#include "core/collect/CollectionEngine.h"
#include "core/common/Logging.h"
#include "core/common/MessageService.h"
#include "core/common/SettingKeys.h"
#include "core/common/TextUtils.h"
#include "core/publish/MqttPublisher.h"
#include <QTimer>

namespace korvex {

MqttPublisher* AttachPublishing(CollectionEngine& engine)
{
    QString error;
    const std::optional<MqttSettings> settings = ReadMqttSettings(&error);
    if (!settings) {
        const QString text = QStringLiteral("MQTT publishing is off: ") + error;
        WriteExceptionLog(text);
        QTimer::singleShot(0, &engine, [text] { ShowMessage(text); });
        return nullptr;
    }
    if (!settings->Enabled)
        return nullptr;
    auto* publisher = new MqttPublisher(*settings, &engine);
    QObject::connect(&engine, &CollectionEngine::collectionStarted, publisher, &MqttPublisher::prepare);
    QObject::connect(&engine, &CollectionEngine::collectionEnded, publisher, &MqttPublisher::runEnded);
    QObject::connect(&engine, &CollectionEngine::linkLost, publisher, &MqttPublisher::linkLost);
    return publisher;
}

QString PublishingCannotStart()
{
    bool asked = true;
    try {
        asked = ParseBool(settings::MqttEnabled().read());
    } catch (const std::exception&) {
    }
    QString error;
    return !asked || ReadMqttSettings(&error) ? QString() : error;
}

} // namespace korvex
