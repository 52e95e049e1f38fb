#include "core/link/connection/GatewayAddressUpdate.h"
#include "ConnectionTestSupport.h"
#include "core/common/SettingKeys.h"
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace korvex {
namespace {

using test::TestAddress;

constexpr int kWaitMs = 5000;

// A device on address:1024 that answers whatever it is asked with one fixed text.
class FakeDevice {
public:
    FakeDevice(const QString& address, QByteArray answer) : m_answer(std::move(answer))
    {
        EXPECT_TRUE(m_server.listen(QHostAddress(address), 1024)) << m_server.errorString().toStdString();
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_asked += socket->readAll();
                    if (!m_answer.isEmpty() && m_asked.contains("/START;\r\n"))
                        socket->write(m_answer);
                });
            }
        });
    }
    QByteArray asked() const { return m_asked; }

private:
    QTcpServer m_server;
    QByteArray m_answer;
    QByteArray m_asked;
};

QByteArray DeviceIdFrame(const char* id)
{
    return QByteArray("START;\r\nDEVICEID;\r\n") + id + ";\r\n#;\r\n/START;\r\n";
}

class AddressUpdate : public testing::Test {
protected:
    AddressUpdate()
    {
        test::EnsureApplication();
        test::ConfigureGateway(TestAddress(70)); // 00000001, MAC 00-04-A3-00-00-01
        update.setProbeTimeout(500);
    }
    ~AddressUpdate() override { Environment.GatewayId.clear(); }

    TIPInfo reply(int host, const QString& mac = u"00-04-A3-00-00-01"_s) const
    {
        return {TestAddress(host), mac, u"ZQ52G-A"_s, u"00000001"_s};
    }
    QString configuredIp() const { return settings::GatewayIp(u"MAC-00-04-A3-00-00-01"_s).read(); }

    test::TempHome home;
    GatewayAddressUpdate update;
};

TEST_F(AddressUpdate, TakesTheNewAddressOnlyWhenTheDeviceThereSaysItIsTheGateway)
{
    FakeDevice gateway(TestAddress(71), DeviceIdFrame("00000001"));
    QSignalSpy updated(&update, &GatewayAddressUpdate::updated);
    ASSERT_TRUE(update.check(reply(71)));
    ASSERT_TRUE(updated.wait(kWaitMs));
    EXPECT_EQ(updated.first(), (QVariantList{u"00000001"_s, TestAddress(70), TestAddress(71)}));
    EXPECT_EQ(configuredIp(), TestAddress(71));
    EXPECT_EQ(gateway.asked(), "START;\r\nGETDEVICEID;\r\n#;\r\n/START;\r\n");
}

TEST_F(AddressUpdate, ARefusedReplyLeavesTheAddressAndSaysWhy)
{
    const struct {
        const char* what;
        QByteArray answer; // empty: a device that never answers
        bool listening;
        const char* reason;
    } cases[] = {
        {"another gateway", DeviceIdFrame("00000009"), true, "the device there says it is 00000009"},
        {"a device without an id", "START;\r\nNACK;\r\n#;\r\n/START;\r\n", true,
         "the device there does not tell its id"},
        {"a silent device", {}, true, "no connection to ask its id: no answer within 0.5 s"},
        {"nothing", {}, false, "no connection to ask its id: Connection refused"},
    };
    int host = 72;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<FakeDevice> device;
        if (c.listening)
            device.emplace(TestAddress(host), c.answer);
        QSignalSpy refused(&update, &GatewayAddressUpdate::refused);
        ASSERT_TRUE(update.check(reply(host)));
        ASSERT_TRUE(refused.wait(kWaitMs));
        EXPECT_EQ(refused.first().value(1).toString(), TestAddress(host));
        EXPECT_EQ(refused.first().value(2).toString(), QString::fromLatin1(c.reason));
        EXPECT_EQ(configuredIp(), TestAddress(70));
        const QString logged = home.takeExceptionLog();
        EXPECT_TRUE(logged.contains(u"Discovery: the reply naming gateway 00000001 (00-04-A3-00-00-01) at "_s
                                    + TestAddress(host) + u" was not taken: "_s + QString::fromLatin1(c.reason)))
            << logged.toStdString();
        ++host;
    }
}

TEST_F(AddressUpdate, AReplyWithAnotherMacOrTheConfiguredAddressIsNotChecked)
{
    EXPECT_FALSE(update.check(reply(71, u"00-04-A3-00-00-99"_s)));
    EXPECT_FALSE(update.check(reply(70)));
    TIPInfo unknown = reply(71);
    unknown.GatewayID = u"00000002"_s;
    EXPECT_FALSE(update.check(unknown));
    EXPECT_FALSE(update.isBusy());
}

} // namespace
} // namespace korvex
