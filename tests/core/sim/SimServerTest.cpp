#include "SimServer.h"
#include "SimCalendar.h"
#include "SimConnection.h"
#include "TestNet.h"
#include "core/link/FrameAssembler.h"
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QUdpSocket>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace korvex::sim {
namespace {

using test::TestAddress;
using test::TestPort;

// The simulator and the client share this thread; waiting pumps its events.
bool PumpUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class SimServerTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "korvex_sim_tests";
            static char* argv[] = {name, nullptr};
            static QCoreApplication app(argc, argv);
        }
    }

    static GatewayConfig Config(const QString& address, const QString& id)
    {
        GatewayConfig config;
        config.address = address;
        config.deviceId = id;
        config.host = u"ZQ52G-"_s + id;
        config.mac = u"00-04-A3-77-00-"_s + id.right(2);
        config.start = *ParseTimeText(u"2011-03-14 17:59:42"_s);
        config.speed = 0;
        return config;
    }
};

// A client on loopback that keeps what arrives, read by read.
struct Client {
    QTcpSocket socket;
    FrameAssembler assembler;
    QStringList frames;
    int reads = 0;
    bool closed = false;

    explicit Client(const QString& address)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] {
            ++reads;
            for (const QByteArray& frame : assembler.feed(socket.readAll()))
                frames << WireToText(frame);
        });
        QObject::connect(&socket, &QTcpSocket::disconnected, &socket, [this] { closed = true; });
        socket.connectToHost(QHostAddress(address), 1024);
    }
    void send(const TArrayProtocolData& items) { socket.write(FrameToWire(BuildFrame(items))); }
};

const TArrayProtocolData kRequests{
    {u"GETREADING1"_s, {u"40"_s}}, {u"GETDEMAND1"_s, {u"40"_s}}, {u"GETTEMPERATURE"_s, {u"3"_s}},
    {u"SETDHCP"_s, {u"TRUE"_s}},   {u"GETDHCP"_s, {}},
};

TEST_F(SimServerTest, AnswersAFrameWholeAndSplit)
{
    for (int pieces : {1, 3}) {
        SCOPED_TRACE(pieces);
        Gateway gateway(Config(TestAddress(1), u"00000001"_s));
        Gateway reference(Config(TestAddress(1), u"00000001"_s));
        gateway.faults().splitChunks = pieces;
        SimServer server(gateway, QHostAddress(TestAddress(1)), 1024, TestPort());
        QString error;
        ASSERT_TRUE(server.start(&error)) << error.toStdString();

        Client client(TestAddress(1));
        client.send(kRequests);
        ASSERT_TRUE(PumpUntil([&] { return !client.frames.isEmpty(); }));
        TArrayProtocolData expected;
        for (const TProtocolData& request : kRequests)
            expected.append(*reference.answer(request));
        ASSERT_EQ(client.frames.size(), 1);
        EXPECT_EQ(ParseFrame(client.frames.first()), expected);
        if (pieces > 1) {
            EXPECT_GE(client.reads, 2);
        }
    }
}

TEST_F(SimServerTest, TwoFramesInOneWrite)
{
    Gateway gateway(Config(TestAddress(2), u"00000002"_s));
    gateway.faults().twoFrames = true;
    SimServer server(gateway, QHostAddress(TestAddress(2)), 1024, TestPort());
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();

    Client client(TestAddress(2));
    client.send({{u"GETDEVICEID"_s, {}}, {u"GETREADING1"_s, {u"2"_s}}, {u"GETTXHQTTY"_s, {}}});
    ASSERT_TRUE(PumpUntil([&] { return client.frames.size() == 3; }));
    EXPECT_EQ(ParseFrame(client.frames[0]).first().Key, u"DEVICEID"_s);
    EXPECT_EQ(ParseFrame(client.frames[1]).first().Key, u"READING1"_s);
    EXPECT_EQ(ParseFrame(client.frames[2]).first().Key, u"TXHQTTY"_s);
}

TEST_F(SimServerTest, DropsTheConnectionOnTheNthFrameAndTakesTheNext)
{
    Gateway gateway(Config(TestAddress(3), u"00000003"_s));
    gateway.faults().dropAfter = 2;
    SimServer server(gateway, QHostAddress(TestAddress(3)), 1024, TestPort());
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();

    Client first(TestAddress(3));
    first.send({{u"GETDEVICEID"_s, {}}});
    ASSERT_TRUE(PumpUntil([&] { return first.frames.size() == 1; }));
    first.send({{u"GETTXHQTTY"_s, {}}});
    ASSERT_TRUE(PumpUntil([&] { return first.closed; }));
    EXPECT_EQ(first.frames.size(), 1);

    Client second(TestAddress(3));
    second.send({{u"GETDEVICEID"_s, {}}});
    EXPECT_TRUE(PumpUntil([&] { return second.frames.size() == 1; }));
}

TEST_F(SimServerTest, LogsOneLinePerRequestAndNoSetValue)
{
    Gateway gateway(Config(TestAddress(4), u"00000004"_s));
    SimServer server(gateway, QHostAddress(TestAddress(4)), 1024, TestPort());
    QStringList lines;
    server.setLog([&lines](const QString& line) { lines.append(line); });
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();

    Client client(TestAddress(4));
    client.send({{u"SETPASSWORD"_s, {u"s3cret"_s}},
                 {u"GETREADING1"_s, {u"4"_s}},
                 {u"GETPASSWORD"_s, {}},
                 {u"GETPASSWORD"_s, {u"s3cret"_s}}});
    ASSERT_TRUE(PumpUntil([&] { return !client.frames.isEmpty(); }));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].endsWith(u"SETPASSWORD -> ACK"_s)) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(u"GETREADING1 4 -> READING1 (4 records)"_s)) << lines[1].toStdString();
    EXPECT_TRUE(lines.filter(u"s3cret"_s).isEmpty());
}

TEST_F(SimServerTest, RefusesAnAddressOffLoopback)
{
    Gateway gateway(Config(u"10.1.2.3"_s, u"00000004"_s));
    SimServer server(gateway, QHostAddress(u"10.1.2.3"_s), 1024, TestPort());
    QString error;
    EXPECT_FALSE(server.start(&error));
    EXPECT_TRUE(error.contains(u"loopback"_s));
}

// Two simulators on distinct addresses both hear one datagram to the loopback
// broadcast address, and each answers with its own four lines.
TEST_F(SimServerTest, EverySimulatorAnswersTheDiscoveryBroadcast)
{
    const quint16 port = TestPort();
    Gateway one(Config(TestAddress(11), u"00000011"_s));
    Gateway two(Config(TestAddress(12), u"00000012"_s));
    SimServer serverOne(one, QHostAddress(TestAddress(11)), 1024, port);
    SimServer serverTwo(two, QHostAddress(TestAddress(12)), 1024, port);
    QString error;
    ASSERT_TRUE(serverOne.start(&error)) << error.toStdString();
    ASSERT_TRUE(serverTwo.start(&error)) << error.toStdString();

    // Bound as the program binds its discovery socket: the same port, shared, so it
    // hears its own "D" as well as the answers.
    QUdpSocket client;
    ASSERT_TRUE(client.bind(QHostAddress::AnyIPv4, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    QStringList replies;
    QObject::connect(&client, &QUdpSocket::readyRead, &client, [&] {
        while (client.hasPendingDatagrams()) {
            const QString text = WireToText(client.receiveDatagram().data());
            if (text != u"D")
                replies.append(text);
        }
    });
    client.writeDatagram(QByteArray("D"), QHostAddress(u"127.255.255.255"_s), port);
    ASSERT_TRUE(PumpUntil([&] { return replies.size() == 2; }));

    QStringList ids;
    QStringList addresses;
    for (const QString& reply : replies) {
        const QStringList lines = reply.trimmed().split(u"\r\n"_s);
        ASSERT_EQ(lines.size(), 4);
        ids.append(lines[2].mid(3, 8));
        addresses.append(lines[3].mid(10, 15).trimmed());
        EXPECT_EQ(lines[0], u"ZQ52G-"_s + ids.last());
    }
    ids.sort();
    addresses.sort();
    EXPECT_EQ(ids, (QStringList{u"00000011"_s, u"00000012"_s}));
    EXPECT_EQ(addresses, (QStringList{TestAddress(11), TestAddress(12)}));
}

TEST(SplitWire, CutsIntoNearlyEqualPiecesThatJoinBack)
{
    const QByteArray wire("START;\r\nACK;\r\n#;\r\n/START;\r\n");
    for (int pieces : {1, 3, 7, 1000}) {
        const QList<QByteArray> parts = SplitWire(wire, pieces);
        EXPECT_EQ(parts.size(), std::min<qsizetype>(pieces, wire.size()));
        EXPECT_EQ(parts.join(), wire);
        for (const QByteArray& part : parts)
            EXPECT_GE(part.size(), wire.size() / parts.size());
    }
}

} // namespace
} // namespace korvex::sim
