#pragma once
// What the connection tests share: an event loop, the settings of one gateway,
// receivers that record, and the day's log files.
#include "TestHome.h"
#include "TestNet.h"
#include "core/common/Clock.h"
#include "core/common/Environment.h"
#include "core/common/Settings.h"
#include "core/link/Messages.h"
#include <QCoreApplication>
#include <QList>
#include <functional>

namespace korvex::test {

// Sockets and timers need an application object; one for the whole test program.
inline void EnsureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "korvex_connection_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// Network.ini entries of one gateway, selected in Environment.
inline void ConfigureGateway(const QString& ip, const QString& gatewayId = QStringLiteral("00000001"), int meters = 3)
{
    const QString macSection = QStringLiteral("MAC-00-04-A3-00-00-") + gatewayId.right(2);
    WriteNetwork(macSection, QStringLiteral("IP"), ip);
    WriteNetwork(GatewayKeySection(gatewayId), QStringLiteral("MacAddress"), macSection);
    WriteNetwork(GatewayKeySection(gatewayId), QStringLiteral("MetNums"), QString::number(meters));
    Environment.GatewayId = gatewayId;
}

// Records the messages it takes: every one, unless `takes` says otherwise.
class RecordingReceiver : public MessageReceiver {
public:
    bool handleMessage(const Message& message) override
    {
        if (takes && !takes(message))
            return false;
        received << message;
        if (onMessage)
            onMessage(message);
        return true;
    }
    QList<int> ids() const
    {
        QList<int> result;
        for (const Message& m : received)
            result << m.id;
        return result;
    }
    QList<Message> received;
    std::function<bool(const Message&)> takes;
    std::function<void(const Message&)> onMessage;
};

inline QString CommLog(const TempHome& home)
{
    return QString::fromUtf8(
        home.read(QStringLiteral("log/Log") + Now().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log")));
}

} // namespace korvex::test
