#include "core/link/connection/TcpCommunication.h"
#include "ConnectionTestSupport.h"
#include "core/link/Protocol.h"
#include <QEventLoop>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace korvex {
namespace {

using test::RecordingReceiver;
using test::TestAddress;

// Upper bound of a wait in milliseconds; a wait ends as soon as its condition holds, so only a
// failing test takes this long.
constexpr int kWaitMs = 5000;

// The comma belongs to the value: the reading test expects this text back whole, as the second of
// an item's two values.
const QString kRecord = u"03/14/2011 17:59:30,1234.5"_s;

class Connection : public testing::Test {
protected:
    Connection()
    {
        test::EnsureApplication();
        home.logFrames(); // the tests read what the link logged
        link.setConfigurationReceiver(&configuration);
        link.setCollectionReceiver(&collection);
        // As the collection engine: the measurement replies only.
        collection.takes = [](const Message& m) { return m.id >= WM_REPLY_DEMAND; };
    }
    ~Connection() override { Environment.GatewayId.clear(); }

    // A fake gateway on N:1024, as the gateway port is fixed.
    void listen(int n)
    {
        ASSERT_TRUE(server.listen(QHostAddress(TestAddress(n)), TcpCommunication::kGatewayPort))
            << server.errorString().toStdString();
    }
    // The server side of the next connection.
    QTcpSocket* accept()
    {
        // Gives null on a timeout, because the ASSERT macros cannot be used in a function that
        // returns a value. Callers check the pointer.
        if (!QTest::qWaitFor([this] { return server.hasPendingConnections(); }, kWaitMs))
            return nullptr;
        // The socket is a child of the server and is deleted with it, hence the QPointer that
        // usually holds it.
        return server.nextPendingConnection();
    }
    // Brings the link up to a fake gateway and leaves the server's end in peer, which
    // receiveAtServer and the tests then use.
    void connectTo(int n)
    {
        listen(n);
        test::ConfigureGateway(TestAddress(n));
        // The spy must exist before the connect starts, or an early signal would be missed.
        QSignalSpy up(&link, &TcpCommunication::connected);
        ASSERT_TRUE(link.ConnectGateway());
        peer = accept();
        ASSERT_TRUE(peer);
        // accept() has already run the event loop, so the link may be up by now; waiting for a
        // further signal in that case would time out.
        ASSERT_TRUE(link.IsConnected() || up.wait(kWaitMs));
    }
    QByteArray receiveAtServer(qsizetype size)
    {
        // TCP may deliver one frame in several parts, so the bytes are gathered until enough have
        // come. Whatever was read beyond the size is returned too, so a surplus shows up in the
        // caller's comparison.
        QByteArray bytes;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                bytes += peer->readAll();
                return bytes.size() >= size;
            },
            kWaitMs));
        return bytes;
    }

    test::TempHome home;
    test::RecordingMessages messages;
    RecordingReceiver configuration;
    RecordingReceiver collection;
    TcpCommunication link;
    QTcpServer server;
    QPointer<QTcpSocket> peer;
};

TEST_F(Connection, ConnectsAsynchronouslyAndKeepsAnOpenConnectionToTheSameGateway)
{
    // With no gateway configured the address part is empty and the port is 0.
    EXPECT_EQ(link.PeerText(), u":0"_s);
    listen(1);
    test::ConfigureGateway(TestAddress(1));
    QSignalSpy up(&link, &TcpCommunication::connected);
    // True only means that the attempt has begun; the connection itself is announced by the
    // signal.
    ASSERT_TRUE(link.ConnectGateway());
    EXPECT_FALSE(link.IsConnected()); // nothing pretends to be connected
    ASSERT_TRUE(up.wait(kWaitMs));
    EXPECT_TRUE(link.IsConnected());
    EXPECT_EQ(link.PeerText(), TestAddress(1) + u":1024"_s);

    // A second call towards the same gateway succeeds without opening anything: the signal count
    // stays at 1 and the server sees a single connection.
    EXPECT_TRUE(link.ConnectGateway());
    QTest::qWait(100);
    EXPECT_TRUE(link.IsConnected());
    EXPECT_EQ(up.count(), 1);
    ASSERT_TRUE(server.hasPendingConnections());
    // Takes the one expected connection off the queue, so that a second one would be left behind
    // and found by the next check.
    server.nextPendingConnection();
    EXPECT_FALSE(server.hasPendingConnections());
}

TEST_F(Connection, ReceivedFramesAreDispatchedOnceEachHoweverTheyAreChunked)
{
    connectTo(2);
    const QString reading = BuildFrame({{u"READING1"_s, {u"1"_s, kRecord}}});
    const QString ack = BuildFrame({{u"ACK"_s, {}}});

    // The first cut falls inside the key: 8 characters for the START line and its line end, then
    // READ of READING1.
    peer->write(FrameToWire(reading.left(12)));
    peer->flush();
    // The pause lets the link read this piece by itself; without it the pieces could arrive merged
    // and the test would prove nothing.
    QTest::qWait(50);
    peer->write(FrameToWire(reading.mid(12, 20)));
    peer->flush();
    QTest::qWait(50);
    // After 32 characters the frame is still incomplete, so nothing may have been dispatched.
    EXPECT_TRUE(collection.received.isEmpty());
    peer->write(FrameToWire(reading.mid(32)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return collection.received.size() == 1; }, kWaitMs));

    // The opposite case, two whole frames in one write: the ACK goes to the configuration receiver
    // and the reading to the collection.
    peer->write(FrameToWire(ack + reading));
    ASSERT_TRUE(QTest::qWaitFor([&] { return collection.received.size() == 2; }, kWaitMs));
    // Leaves time for a wrongly repeated dispatch to appear before the exact lists are compared.
    QTest::qWait(100);
    EXPECT_EQ(configuration.ids(), QList<int>{WM_REPLY_ACK});
    EXPECT_EQ(collection.ids(), (QList<int>{WM_REPLY_READING, WM_REPLY_READING}));
    EXPECT_EQ(std::get<TProtocolData>(collection.received[0].lParam),
              (TProtocolData{u"READING1"_s, {u"1"_s, kRecord}}));

    // Every chunk is in the log as it came.
    EXPECT_TRUE(test::CommLog(home).contains(u" Read: "_s + reading.left(12) + u"("_s + TestAddress(2) + u":1024)"_s));
}

TEST_F(Connection, ClearingTheReceiveBufferDropsWhatIsNotYetDispatched)
{
    connectTo(3);
    const QString ack = BuildFrame({{u"ACK"_s, {}}});
    const QString nack = BuildFrame({{u"NACK"_s, {}}});

    // A partial frame from before the clear never completes.
    peer->write(FrameToWire(ack.left(10)));
    peer->flush();
    QTest::qWait(100);
    link.clearReceiveBuffer();
    peer->write(FrameToWire(ack.mid(10) + nack));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !configuration.received.isEmpty(); }, kWaitMs));
    EXPECT_EQ(configuration.ids(), QList<int>{WM_REPLY_NACK});

    // A clear while a chunk is being dispatched (an aborted run) ends its dispatch.
    configuration.received.clear();
    configuration.onMessage = [&](const Message&) { link.clearReceiveBuffer(); };
    peer->write(FrameToWire(ack + nack));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !configuration.received.isEmpty(); }, kWaitMs));
    QTest::qWait(100);
    EXPECT_EQ(configuration.ids(), QList<int>{WM_REPLY_ACK});
}

TEST_F(Connection, DispatchRoutesEachItemInOrderAndSkipsWhatDoesNotBelong)
{
    test::ConfigureGateway(TestAddress(4), u"00000001"_s, 2);
    QList<int> order;
    configuration.onMessage = [&](const Message& m) { order << m.id; };
    collection.onMessage = [&](const Message& m) { order << m.id; };

    link.DispatchFrame(FrameToWire(BuildFrame({
        {u"ACK"_s, {}},
        {u"READING1"_s, {u"1"_s, kRecord}},
        {u"TXHNUMBER2"_s, {u"12345"_s}},
        {u"READING3"_s, {u"1"_s, kRecord}}, // beyond MetNums
        {u"DEMAND0"_s, {u"1"_s, kRecord}},  // no meter 0
        {u"NOSUCHKEY"_s, {u"x"_s}},
        {u"READINGx"_s, {u"1"_s, kRecord}}, // not a meter number
        {u"MINDEMAND2"_s, {u"1"_s, kRecord}},
        {u"TEMPERATURE"_s, {u"1"_s, kRecord}},
    })));

    EXPECT_EQ(order, (QList<int>{WM_REPLY_ACK, WM_REPLY_READING, WM_REPLY_TXHNUMBER, WM_REPLY_MINDEMAND,
                                 WM_REPLY_TEMPERATURE}));
    EXPECT_EQ(configuration.ids(), (QList<int>{WM_REPLY_ACK, WM_REPLY_TXHNUMBER}));
    EXPECT_EQ(configuration.received[1].wParam, 2);
    EXPECT_EQ(std::get<QString>(configuration.received[1].lParam), u"12345\r\n"_s);
    EXPECT_EQ(collection.ids(), (QList<int>{WM_REPLY_READING, WM_REPLY_MINDEMAND, WM_REPLY_TEMPERATURE}));
    EXPECT_EQ(std::get<TProtocolData>(collection.received[1].lParam).Key, u"MINDEMAND2"_s);
}

// A reply belongs to whoever sent the request it answers: a request sent with its own
// receiver gets its replies, the screens get theirs, and a reply that comes once its
// sender is gone reaches nobody.
TEST_F(Connection, AReplyGoesToWhoeverSentTheRequestItAnswers)
{
    connectTo(4);
    RecordingReceiver asker;
    auto context = std::make_unique<QObject>();
    const QString clock = BuildFrame({{u"GETDATE"_s, {}}, {u"GETTIME"_s, {}}});
    ASSERT_TRUE(link.sendRequest(clock, context.get(), [&asker](const Message& m) { asker.handleMessage(m); }));
    ASSERT_TRUE(link.SendFrame(BuildFrame({{u"GETDEVICEID"_s, {}}, {u"GETDATE"_s, {}}})));
    receiveAtServer(FrameToWire(clock).size());

    // The screen's answer is not the asker's, though it came while the asker waited.
    peer->write(FrameToWire(BuildFrame({{u"TIME"_s, {u"10:30:00"_s}}, {u"DATE"_s, {u"12/20/2026"_s}}})
                            + BuildFrame({{u"DEVICEID"_s, {u"00000001"_s}}, {u"DATE"_s, {u"12/21/2026"_s}}})
                            + BuildFrame({{u"ACK"_s, {}}, {u"DATE"_s, {u"12/22/2026"_s}}})));
    ASSERT_TRUE(QTest::qWaitFor([&] { return configuration.received.size() == 4; }, kWaitMs));
    EXPECT_EQ(asker.ids(), (QList<int>{WM_REPLY_TIME, WM_REPLY_DATE}));
    EXPECT_EQ(std::get<QString>(asker.received[1].lParam), u"12/20/2026\r\n"_s);
    EXPECT_EQ(configuration.ids(), (QList<int>{WM_REPLY_DEVICEID, WM_REPLY_DATE, WM_REPLY_ACK, WM_REPLY_DATE}));
    EXPECT_EQ(std::get<QString>(configuration.received[1].lParam), u"12/21/2026\r\n"_s);
    EXPECT_TRUE(collection.received.isEmpty());

    // Its sender gone, a request's late answer reaches no one.
    asker.received.clear();
    configuration.received.clear();
    ASSERT_TRUE(link.sendRequest(clock, context.get(), [&asker](const Message& m) { asker.handleMessage(m); }));
    context.reset();
    peer->write(FrameToWire(BuildFrame({{u"DATE"_s, {u"12/20/2026"_s}}, {u"TIME"_s, {u"10:31:00"_s}}})
                            + BuildFrame({{u"READING1"_s, {u"0"_s}}})));
    ASSERT_TRUE(QTest::qWaitFor([&] { return collection.received.size() == 1; }, kWaitMs));
    EXPECT_TRUE(asker.received.isEmpty());
    EXPECT_TRUE(configuration.received.isEmpty());
}

// A screen shows its result in a modal box while it handles a reply (a loop of its own
// until the box is closed): the replies that come meanwhile, the collection's too, are
// taken as ever, not left unread until the gateway sends again.
TEST_F(Connection, RepliesThatComeWhileAReceiverShowsABoxAreTaken)
{
    connectTo(6);
    const QString reading = BuildFrame({{u"READING1"_s, {u"1"_s, kRecord}}});
    int boxes = 0;
    qsizetype takenInBox = -1;
    configuration.onMessage = [&](const Message&) {
        ++boxes;
        // The gateway answers the collection while the box is open.
        peer->write(FrameToWire(reading));
        peer->flush();
        QEventLoop box;
        QTimer::singleShot(1500, &box, &QEventLoop::quit);
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &box, [&] {
            if (!collection.received.isEmpty())
                box.quit();
        });
        check.start(10);
        box.exec();
        takenInBox = collection.received.size();
    };
    peer->write(FrameToWire(BuildFrame({{u"ACK"_s, {}}})));
    ASSERT_TRUE(QTest::qWaitFor([&] { return takenInBox >= 0; }, kWaitMs));
    EXPECT_EQ(takenInBox, 1);
    QTest::qWait(200);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(collection.ids(), QList<int>{WM_REPLY_READING});
}

TEST_F(Connection, AReceiverThatThrowsCostsOnlyItsOwnItem)
{
    test::ConfigureGateway(TestAddress(5));
    collection.onMessage = [](const Message& m) {
        if (m.id == WM_REPLY_DEMAND)
            throw std::runtime_error("bad record");
    };
    link.DispatchFrame(
        FrameToWire(BuildFrame({{u"DEMAND1"_s, {u"1"_s, kRecord}}, {u"READING1"_s, {u"1"_s, kRecord}}})));
    EXPECT_EQ(collection.ids(), (QList<int>{WM_REPLY_DEMAND, WM_REPLY_READING}));
    EXPECT_TRUE(home.takeExceptionLog().contains(u"DispatchFrame(DEMAND1) raise:bad record"_s));
}

TEST_F(Connection, SendWithoutAConfiguredGatewayFailsAndSaysSo)
{
    const QString frame = BuildFrame({{u"GETTEMPERATURE"_s, {u"12"_s}}});
    // With no address to connect to, the failure is known at once, so the call itself returns
    // false instead of reporting later.
    EXPECT_FALSE(link.SendFrame(frame));
    EXPECT_EQ(messages.take(), QStringList{u"Can't connect to the gateway!(:0)"_s});
    EXPECT_TRUE(test::CommLog(home).contains(u" Write:failure: "_s + frame + u"(:0)"_s));
}

// Hosts that are not a plain IPv4 address are never connected to.
class UnusableHost : public Connection, public testing::WithParamInterface<const char*> {};

TEST_P(UnusableHost, IsRefused)
{
    test::ConfigureGateway(QString::fromLatin1(GetParam()));
    EXPECT_FALSE(link.ConnectGateway());
    EXPECT_FALSE(link.SendFrame(BuildFrame({{u"GETDATE"_s, {}}})));
    // One message for two failed calls: SendFrame tells the user, ConnectGateway alone does not.
    EXPECT_EQ(messages.take(), QStringList{u"Can't connect to the gateway!(:0)"_s});
    home.takeExceptionLog(); // what the refusal logs is the subject of other tests
}

// Among these are a name, an octet above 255, three and five parts instead of four, and the
// broadcast address, which is well formed but names no single host.
INSTANTIATE_TEST_SUITE_P(Hosts, UnusableHost,
                         testing::Values("", "localhost", "127.88.0.300", "127.88.0", "127.88.0.6.1",
                                         "255.255.255.255"));

TEST_F(Connection, SendWhileNotConnectedConnectsThenSends)
{
    listen(7);
    test::ConfigureGateway(TestAddress(7));
    const QString frame = BuildFrame({{u"GETDATE"_s, {}}, {u"GETTIME"_s, {}}});
    QStringList written;
    QObject::connect(&link, &TcpCommunication::frameWritten, &link, [&](const QString& f) { written << f; });
    QSignalSpy up(&link, &TcpCommunication::connected);
    EXPECT_TRUE(link.SendFrame(frame)); // accepted; it waits for the connection
    EXPECT_TRUE(written.isEmpty());
    peer = accept();
    ASSERT_TRUE(peer);
    EXPECT_EQ(receiveAtServer(frame.size()), FrameToWire(frame));
    // Written before the connection is announced, and no box holds it back.
    EXPECT_EQ(written, QStringList{frame});
    EXPECT_EQ(up.count(), 1);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(test::CommLog(home).contains(u" Write:success: "_s + frame + u"("_s + TestAddress(7) + u":1024)"_s));

    // Connected: the frame goes out at once.
    const QString next = BuildFrame({{u"GETDEVICEID"_s, {}}});
    EXPECT_TRUE(link.SendFrame(next));
    EXPECT_EQ(written, (QStringList{frame, next}));
    EXPECT_EQ(receiveAtServer(next.size()), FrameToWire(next));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(Connection, ARefusedConnectionIsReportedAndNotPretended)
{
    // No server on this address: the connection is refused.
    test::ConfigureGateway(TestAddress(8));
    // Both spies are needed: the attempt must end in a failure, and must not have counted as
    // connected on the way.
    QSignalSpy failed(&link, &TcpCommunication::connectionFailed);
    QSignalSpy up(&link, &TcpCommunication::connected);
    const QString frame = BuildFrame({{u"GETDATE"_s, {}}});
    // Still true, because the refusal only arrives later, through the signal, the message and the
    // log.
    EXPECT_TRUE(link.SendFrame(frame));
    ASSERT_TRUE(failed.wait(kWaitMs));
    // The signal carries the address with its port first and the error text second.
    EXPECT_EQ(failed.first().at(0).toString(), TestAddress(8) + u":1024"_s);
    EXPECT_FALSE(failed.first().at(1).toString().isEmpty());
    EXPECT_FALSE(link.IsConnected());
    EXPECT_EQ(up.count(), 0);
    EXPECT_EQ(messages.take(), QStringList{u"Can't connect to the gateway!("_s + TestAddress(8) + u":1024)"_s});
    EXPECT_TRUE(test::CommLog(home).contains(u" Write:failure: "_s + frame + u"("_s + TestAddress(8) + u":1024)"_s));
    EXPECT_TRUE(home.takeExceptionLog().contains(u"Gateway connection ("_s + TestAddress(8) + u":1024)"_s));
}

TEST_F(Connection, ADroppedConnectionIsReportedAndTheNextConnectReconnects)
{
    connectTo(9);
    QSignalSpy down(&link, &TcpCommunication::disconnected);
    QSignalSpy failed(&link, &TcpCommunication::connectionFailed);
    peer->abort();
    ASSERT_TRUE(QTest::qWaitFor([&] { return down.count() == 1; }, kWaitMs));
    // A loss of an established connection emits connectionFailed as well as disconnected, once
    // each.
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.first().at(0).toString(), TestAddress(9) + u":1024"_s);
    EXPECT_FALSE(link.IsConnected());
    EXPECT_TRUE(home.takeExceptionLog().contains(u"Gateway connection ("_s + TestAddress(9) + u":1024): "_s));

    // Created after the drop, so it sees the reconnection only.
    QSignalSpy up(&link, &TcpCommunication::connected);
    EXPECT_TRUE(link.ConnectGateway());
    ASSERT_TRUE(up.wait(kWaitMs));
    EXPECT_TRUE(link.IsConnected());
    // The server kept listening, so the new connection can be accepted like the first.
    EXPECT_TRUE(accept());
}

TEST_F(Connection, AnotherAddressClosesTheOldConnectionFirst)
{
    connectTo(10);
    QTcpServer second;
    ASSERT_TRUE(second.listen(QHostAddress(TestAddress(11)), TcpCommunication::kGatewayPort));
    QList<QString> events;
    // Both signals write to one list, which proves that the old connection is down before the new
    // one is up.
    QObject::connect(&link, &TcpCommunication::disconnected, &link, [&] { events << u"down"_s; });
    QObject::connect(&link, &TcpCommunication::connected, &link, [&] { events << u"up "_s + link.PeerText(); });

    EXPECT_TRUE(link.OpenSocket(TestAddress(11), TcpCommunication::kGatewayPort));
    // The old connection no longer counts as soon as another address is asked for.
    EXPECT_FALSE(link.IsConnected());
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() == 2; }, kWaitMs));
    EXPECT_EQ(events, (QList<QString>{u"down"_s, u"up "_s + TestAddress(11) + u":1024"_s}));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return peer.isNull() || peer->state() != QAbstractSocket::ConnectedState; }, kWaitMs));
}

TEST_F(Connection, AFrameSentWhileConnectingGoesWhereTheLinkIsGoing)
{
    // The selected gateway is at .13; a screen opened the link to .14 on its own.
    listen(13);
    test::ConfigureGateway(TestAddress(13));
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress(TestAddress(14)), TcpCommunication::kGatewayPort));
    EXPECT_TRUE(link.OpenSocket(TestAddress(14), TcpCommunication::kGatewayPort));
    EXPECT_FALSE(link.targetsGateway(u"00000001"_s));
    const QString frame = BuildFrame({{u"GETIPADDR"_s, {}}});
    EXPECT_TRUE(link.SendFrame(frame));

    ASSERT_TRUE(QTest::qWaitFor([&] { return other.hasPendingConnections(); }, kWaitMs));
    peer = other.nextPendingConnection();
    EXPECT_EQ(receiveAtServer(frame.size()), FrameToWire(frame));
    EXPECT_EQ(link.PeerText(), TestAddress(14) + u":1024"_s);
    EXPECT_FALSE(server.hasPendingConnections());
}

TEST_F(Connection, TargetsTheGatewayOnlyOnTheWayToItsAddress)
{
    test::ConfigureGateway(TestAddress(15), u"00000001"_s);
    test::ConfigureGateway(TestAddress(16), u"00000002"_s);
    // Closed: the next frame connects to the selected gateway (the one configured last).
    EXPECT_TRUE(link.targetsGateway(u"00000002"_s));
    EXPECT_FALSE(link.targetsGateway(u"00000001"_s));
    EXPECT_TRUE(link.OpenSocket(TestAddress(15), TcpCommunication::kGatewayPort));
    EXPECT_FALSE(link.targetsGateway(u"00000002"_s));
    Environment.GatewayId = u"00000001"_s;
    EXPECT_TRUE(link.targetsGateway(u"00000001"_s));
    link.CloseSocket();
    messages.take();
}

TEST_F(Connection, TheLogNeverShowsPasswordValues)
{
    connectTo(12);
    const QString frame = BuildFrame({{u"SETPASSWORD"_s, {u"hunter2"_s}}});
    EXPECT_TRUE(link.SendFrame(frame));
    peer->write(FrameToWire(BuildFrame({{u"PASSWORD"_s, {u"swordfish"_s}}})));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !configuration.received.isEmpty(); }, kWaitMs));
    const QString log = test::CommLog(home);
    // A value is masked with one asterisk per character: 7 for hunter2 here, 9 for swordfish
    // below.
    EXPECT_TRUE(log.contains(u"Write:success: START;\r\nSETPASSWORD;\r\n*******;\r\n"_s));
    EXPECT_TRUE(log.contains(u"Read: START;\r\nPASSWORD;\r\n*********;\r\n"_s));
    EXPECT_FALSE(log.contains(u"hunter2"_s));
    EXPECT_FALSE(log.contains(u"swordfish"_s));

    // A reply that comes in pieces, cut inside the key line and after it.
    const QString reply = BuildFrame({{u"PASSWORD"_s, {u"marlin"_s}}});
    const qsizetype afterKey = reply.indexOf(u"marlin"_s);
    // The pieces end after PASS, after the line end of the key, and with the frame. Each is logged
    // by itself, so the masking has to remember from one chunk to the next that a password value
    // follows.
    for (const QString& piece : {reply.left(12), reply.mid(12, afterKey - 12), reply.mid(afterKey)}) {
        peer->write(FrameToWire(piece));
        peer->flush();
        QTest::qWait(50);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return configuration.received.size() == 2; }, kWaitMs));
    EXPECT_FALSE(test::CommLog(home).contains(u"marlin"_s));
}

// A frame that never ends is dropped at the assembler's cap, and the log takes at most
// that much of it; of another oversize frame after it, a glimpse; the frame after them
// is dispatched and logged as ever.
TEST_F(Connection, AnEndlessFrameIsLoggedUpToTheCapAndTheNextFrameAsEver)
{
    connectTo(13);
    constexpr qsizetype cap = FrameAssembler::kMaxFrameLength;
    const QByteArray record = "12/20/2026 10:00:00,1.0;\r\n";
    const QByteArray lines = record.repeated(40000);
    for (int frame = 0; frame < 2; ++frame) {
        peer->write("START;\r\nREADING1;\r\n");
        for (qsizetype sent = 0; sent < cap + cap / 4; sent += lines.size())
            peer->write(lines);
        peer->write("#;\r\n/START;\r\n");
    }
    // The next frame on its own, once the endless one is all read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer->bytesToWrite() == 0; }, 60000));
    QTest::qWait(300);
    const QString ack = BuildFrame({{u"ACK"_s, {}}});
    peer->write(FrameToWire(ack));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !configuration.received.isEmpty(); }, 60000));
    EXPECT_EQ(configuration.ids(), QList<int>{WM_REPLY_ACK});
    EXPECT_TRUE(collection.received.isEmpty());

    // Of the frame, the cap's worth (the line stamps aside; records cut between two lines not counted).
    const QString log = test::CommLog(home);
    const qsizetype logged = log.count(WireToText(record)) * record.size();
    EXPECT_LE(logged, cap + TcpCommunication::kLogGlimpse);
    EXPECT_GT(logged, cap - 2 * 1024 * 1024);
    EXPECT_EQ(log.count(u"[the rest of this frame is not logged: it is longer than 33554432 bytes]"_s), 1);
    EXPECT_EQ(
        log.count(u"[the rest of this frame is not logged: the frame before it was longer than 33554432 bytes]"_s), 1);
    EXPECT_TRUE(log.endsWith(ack + u"("_s + TestAddress(13) + u":1024)\r\n"_s)) << log.right(200).toStdString();
    EXPECT_EQ(home.takeExceptionLog().count(u"ClientSocketRead dropped a frame longer than 33554432 bytes"_s), 2);
}

// The collector connects again every run: a peer whose frame was dropped gets only a
// glimpse of its frames on the next connection too, so reconnecting buys it no new
// allowance of the log.
TEST_F(Connection, APeerThatSentAnEndlessFrameGetsOnlyAGlimpseAfterItIsConnectedToAgain)
{
    connectTo(17);
    constexpr qsizetype cap = FrameAssembler::kMaxFrameLength;
    const QByteArray record = "12/20/2026 10:00:00,1.0;\r\n";
    const QByteArray lines = record.repeated(40000);
    const auto sendEndless = [&](qsizetype size) {
        peer->write("START;\r\nREADING1;\r\n");
        for (qsizetype sent = 0; sent < size; sent += lines.size())
            peer->write(lines);
        ASSERT_TRUE(QTest::qWaitFor([&] { return peer->bytesToWrite() == 0; }, 60000));
        QTest::qWait(300);
    };
    sendEndless(cap + cap / 8);
    link.CloseSocket();
    QSignalSpy up(&link, &TcpCommunication::connected);
    ASSERT_TRUE(link.ConnectGateway());
    peer = accept();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(link.IsConnected() || up.wait(kWaitMs));
    sendEndless(4 * 1024 * 1024);

    const QString log = test::CommLog(home);
    const qsizetype logged = log.count(WireToText(record)) * record.size();
    EXPECT_LE(logged, cap + TcpCommunication::kLogGlimpse);
    EXPECT_EQ(
        log.count(u"[the rest of this frame is not logged: the frame before it was longer than 33554432 bytes]"_s), 1);
    EXPECT_EQ(home.takeExceptionLog().count(u"ClientSocketRead dropped a frame longer than 33554432 bytes"_s), 1);
}

} // namespace
} // namespace korvex
