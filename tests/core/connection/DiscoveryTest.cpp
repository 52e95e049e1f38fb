#include "core/link/connection/Discovery.h"
#include "ConnectionTestSupport.h"
#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

using namespace Qt::Literals::StringLiterals;

namespace korvex {
namespace {

using test::TestAddress;
using test::TestPort;

constexpr int kWaitMs = 5000;
const QHostAddress kBroadcast(u"127.255.255.255"_s);

// The four lines a gateway answers "D" with.
QByteArray Answer(const QString& host, const QString& mac, const QString& id, const QString& ip)
{
    return (host + u"\r\n"_s + mac + u"\r\nID:"_s + id + u"\r\nIP Address"_s + ip + u"\r\n"_s).toLatin1();
}

// A gateway on the discovery port. It listens on the broadcast address, so the
// answers (sent to the searcher's address) reach the searcher and not the other
// fakes that share the port; it answers from its own address, as a gateway does.
class FakeGateway {
public:
    FakeGateway(quint16 port, const QString& address, QList<QByteArray> answers, int delayMs = 0)
        : m_answers(std::move(answers)), m_delayMs(delayMs)
    {
        EXPECT_TRUE(m_socket.bind(kBroadcast, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
            << m_socket.errorString().toStdString();
        EXPECT_TRUE(m_reply.bind(QHostAddress(address), 0)) << m_reply.errorString().toStdString();
        QObject::connect(&m_socket, &QUdpSocket::readyRead, &m_socket, [this] { onRequest(); });
    }

private:
    void onRequest()
    {
        while (m_socket.hasPendingDatagrams()) {
            const QNetworkDatagram request = m_socket.receiveDatagram();
            if (request.data() != "D")
                continue;
            QTimer::singleShot(m_delayMs, &m_socket,
                               [this, to = request.senderAddress(), port = quint16(request.senderPort())] {
                                   for (const QByteArray& answer : m_answers)
                                       m_reply.writeDatagram(answer, to, port);
                               });
        }
    }

    QUdpSocket m_socket;
    QUdpSocket m_reply;
    QList<QByteArray> m_answers;
    int m_delayMs;
};

class Discovery : public testing::Test {
protected:
    Discovery()
    {
        test::EnsureApplication();
        home.logFrames(); // the tests read what the search logged
    }
    ~Discovery() override { Environment.GatewayId.clear(); }

    // Each test has a discovery port of its own, so tests can run side by side.
    void usePort(quint16 p)
    {
        port = p;
        WriteNetwork(u"Discovery"_s, u"Port"_s, QString::number(p));
        discovery.setListingInterval(800);
        recordEvents();
    }
    void recordEvents()
    {
        QObject::connect(&discovery, &GatewayDiscovery::gatewayListed, &discovery,
                         [this](const TIPInfo& g) { events << g.GatewayID; });
        QObject::connect(&discovery, &GatewayDiscovery::searchFinished, &discovery, [this] { events << u"end"_s; });
    }
    bool search(const QString& id)
    {
        events.clear();
        QSignalSpy finished(&discovery, &GatewayDiscovery::searchFinished);
        discovery.Search(id);
        return finished.wait(kWaitMs);
    }

    test::TempHome home;
    GatewayDiscovery discovery;
    quint16 port = 0;
    QStringList events;
};

TEST(LoopbackBroadcast, ReachesEverySocketThatSharesThePort)
{
    test::EnsureApplication();
    const quint16 port = TestPort();
    QUdpSocket a, b, sender;
    ASSERT_TRUE(a.bind(kBroadcast, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    ASSERT_TRUE(b.bind(QHostAddress::AnyIPv4, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    ASSERT_EQ(sender.writeDatagram("x", kBroadcast, port), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return a.hasPendingDatagrams() && b.hasPendingDatagrams(); }, kWaitMs));
}

TEST_F(Discovery, AutomaticSearchListsEveryGatewayAfterTheIntervalInArrivalOrder)
{
    usePort(TestPort());
    FakeGateway second(port, TestAddress(61),
                       {Answer(u"ZQ52G-B"_s, u"00-04-A3-00-00-01"_s, u"00000001"_s, TestAddress(61))}, 200);
    const QByteArray firstAnswer = Answer(u"ZQ52G-A"_s, u"00-04-A3-00-00-02"_s, u"00000002"_s, TestAddress(62));
    FakeGateway first(port, TestAddress(62), {firstAnswer});

    events.clear();
    discovery.Search(QString());
    QTest::qWait(400);
    EXPECT_TRUE(events.isEmpty()); // both answered, neither is listed yet
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.contains(u"end"_s); }, kWaitMs));
    EXPECT_EQ(events, (QStringList{u"00000002"_s, u"00000001"_s, u"end"_s}));
    ASSERT_EQ(discovery.DiscoveredGateways().size(), 2);
    EXPECT_EQ(discovery.DiscoveredGateways()[0],
              (TIPInfo{TestAddress(62), u"00-04-A3-00-00-02"_s, u"ZQ52G-A"_s, u"00000002"_s}));

    const QString log = test::CommLog(home);
    EXPECT_TRUE(log.contains(u" Write:D(127.255.255.255:"_s + QString::number(port) + u")"_s));
    EXPECT_TRUE(log.contains(u" Read: "_s + QString::number(firstAnswer.trimmed().size()) + u":ZQ52G-A\r\n"_s));
}

TEST_F(Discovery, ManualSearchListsTheSearchedGatewayAtOnce)
{
    usePort(TestPort());
    FakeGateway other(port, TestAddress(61),
                      {Answer(u"ZQ52G-A"_s, u"00-04-A3-00-00-01"_s, u"00000001"_s, TestAddress(61))});
    FakeGateway searched(port, TestAddress(62),
                         {Answer(u"ZQ52G-B"_s, u"00-04-A3-00-00-02"_s, u"00000002"_s, TestAddress(62))}, 200);

    ASSERT_TRUE(search(u"00000002"_s));
    EXPECT_EQ(events, (QStringList{u"00000002"_s, u"00000001"_s, u"end"_s}));
}

// Anyone on the LAN can answer a search: a reply naming a known gateway at another
// address is listed and changes no setting.
TEST_F(Discovery, AReplyNamingAKnownGatewayElsewhereIsListedAndChangesNothing)
{
    usePort(TestPort());
    test::ConfigureGateway(TestAddress(50), u"00000001"_s);
    const QString section = u"MAC-00-04-A3-00-00-01"_s;
    FakeGateway moved(port, TestAddress(60),
                      {Answer(u"ZQ52G-A"_s, u"00-04-A3-00-00-01"_s, u"00000001"_s, TestAddress(60))});
    for (const QString& id : {u"00000001"_s, QString()}) {
        ASSERT_TRUE(search(id));
        EXPECT_EQ(events, (QStringList{u"00000001"_s, u"end"_s}));
        EXPECT_EQ(discovery.DiscoveredGateways().value(0).IP, id.isEmpty() ? TestAddress(60) : QString());
        EXPECT_EQ(ReadNetwork(section, u"ip"_s, QString()), TestAddress(50));
    }
}

// A device that answers with a known gateway's MAC but another id is not that gateway:
// it is listed as what it says it is, and the known gateway keeps its address, as it
// does for any answer (GatewayAddressUpdate asks the device at a new address its id).
TEST_F(Discovery, AnAnswerWithAKnownMacAndAnotherIdDoesNotMoveThatGateway)
{
    usePort(TestPort());
    test::ConfigureGateway(TestAddress(50), u"00000001"_s);
    const QString section = u"MAC-00-04-A3-00-00-01"_s;
    WriteNetwork(section, u"GatewayID"_s, u"00000001"_s);
    FakeGateway moved(port, TestAddress(60),
                      {Answer(u"ZQ52G-A"_s, u"00-04-A3-00-00-01"_s, u"00000001"_s, TestAddress(60))});
    FakeGateway other(port, TestAddress(63),
                      {Answer(u"ZQ52G-C"_s, u"00-04-A3-00-00-01"_s, u"00000003"_s, TestAddress(63))}, 300);

    ASSERT_TRUE(search(QString()));
    EXPECT_EQ(events, (QStringList{u"00000001"_s, u"00000003"_s, u"end"_s}));
    EXPECT_EQ(ReadNetwork(section, u"ip"_s, QString()), TestAddress(50));
}

TEST_F(Discovery, AnswersThatAreNotWellFormedOrSafeAddNothingAndSayWhy)
{
    usePort(TestPort());
    const QString ip = TestAddress(69);
    const QString longName(65, u'A');
    struct Refused {
        QByteArray answer;
        const char* field; // named in the log line
    };
    const Refused refused[] = {
        {Answer(u"ZQ52G-A"_s, u"00-04-A3]-00"_s, u"00000009"_s, ip), "MAC"}, // MAC closes a section name
        {Answer(u"ZQ52G-A"_s, u"00=04"_s, u"00000009"_s, ip), "MAC"},
        {Answer(u"ZQ52G-A"_s, longName, u"00000009"_s, ip), "MAC"},
        {Answer(u"ZQ 52G"_s, u"00-04-A3-00-00-09"_s, u"00000009"_s, ip), "host"},
        {Answer(longName, u"00-04-A3-00-00-09"_s, u"00000009"_s, ip), "host"},
        {Answer(u".."_s, u"00-04-A3-00-00-09"_s, u"00000009"_s, ip), "host"},
        {Answer(u"ZQ52G-A"_s, u"00-04-A3-00-00-09"_s, u"0000/../"_s, ip), "id"}, // id as a path
        {Answer(u"ZQ52G-A"_s, u"00-04-A3-00-00-09"_s, u"00000009"_s, u"127.0.0.300"_s), "address"},
        {Answer(u"ZQ52G-A"_s, u"00-04-A3-00-00-09"_s, u"00000009"_s, u"gateway.lan"_s), "address"},
        {Answer(u"ZQ52G-A"_s, u"00-04-A3-00-00-09"_s, u"00000009"_s, u"0.0.0.0"_s), "address"},
        {Answer(u"ZQ52G-A"_s, u"00-04-A3-00-00-09"_s, u"00000009"_s, u"255.255.255.255"_s), "address"},
        {Answer(u"ZQ52G-A"_s, u"00-04-A3-00-00-09"_s, u"00000009"_s, u"224.0.0.1"_s), "address"},
        // Another gateway's address, claimed by this one.
        {Answer(u"ZQ52G-A"_s, u"00-04-A3-00-00-09"_s, u"00000009"_s, TestAddress(62)), "address"},
    };
    QList<QByteArray> answers{"ZQ52G-A\r\n00-04-A3-00-00-09\r\nID:00000009"}; // three lines: no answer at all
    for (const Refused& r : refused)
        answers << r.answer;
    answers << Answer(u"ZQ52G-B"_s, u"00:04:A3:00:00:02"_s, u"00000002"_s, ip);
    FakeGateway gateway(port, ip, answers);

    ASSERT_TRUE(search(QString()));
    EXPECT_EQ(events, (QStringList{u"00000002"_s, u"end"_s}));
    // One line per refused answer, naming the sender and the field.
    const QStringList lines = home.takeExceptionLog().split(u"\r\n"_s, Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), std::size(refused));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].toStdString());
        EXPECT_TRUE(lines[i].contains(u"Discovery: the reply from "_s + ip + u':'));
        EXPECT_TRUE(lines[i].contains(u"refused: its "_s + QString::fromLatin1(refused[i].field)));
    }
}

// Anyone on the LAN can send replies, as many as it likes: a search logs a few refused
// ones and counts the rest, lists a bounded number of gateways, and a reply after the
// search has ended is nobody's (nothing logged, nothing listed).
TEST_F(Discovery, AFloodOfRepliesCostsAFewLogLinesAndABoundedListing)
{
    usePort(TestPort());
    const QString ip = TestAddress(70);
    QUdpSocket flood;
    ASSERT_TRUE(flood.bind(QHostAddress(ip), 0));
    const auto send = [&](const QByteArray& answer) {
        flood.writeDatagram(answer, QHostAddress(u"127.0.0.1"_s), port);
        QTest::qWait(1); // the search reads them as they come: none is lost to a full buffer
    };
    const auto other = [&](int i) {
        return Answer(u"ZQ52G-%1"_s.arg(i),
                      u"00-04-A3-00-%1-%2"_s.arg(i / 100, 2, 10, QChar(u'0')).arg(i % 100, 2, 10, QChar(u'0')),
                      u"1%1"_s.arg(i, 7, 10, QChar(u'0')), ip);
    };
    discovery.Search(QString());
    for (int i = 0; i < 40; ++i)
        send(Answer(u"ZQ52G-A"_s, u"00-04-A3-00-00-09"_s, u"00000009"_s, TestAddress(71))); // not its address
    for (int i = 0; i < 300; ++i)
        send(other(i));
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.contains(u"end"_s); }, kWaitMs));
    EXPECT_EQ(events.size(), 256 + 1);
    EXPECT_EQ(events.value(255), u"10000255"_s);

    // 16 refusals in full, and one line each for the rest and for the gateways not listed.
    const QStringList lines = home.takeExceptionLog().split(u"\r\n"_s, Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 16 + 2) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[15].contains(u"Discovery: the reply from "_s + ip + u':'));
    EXPECT_TRUE(lines[16].endsWith(u"Discovery: 24 more replies were refused during the search (127.255.255.255:"_s
                                   + QString::number(port) + u')'))
        << lines[16].toStdString();
    EXPECT_TRUE(lines[17].endsWith(u"Discovery: 44 more gateways answered than a search lists (256); they are not "
                                   "listed (127.255.255.255:"_s
                                   + QString::number(port) + u')'))
        << lines[17].toStdString();

    events.clear();
    send(Answer(u"ZQ52G-A"_s, u"00-04-A3-00-00-09"_s, u"00000009"_s, TestAddress(71)));
    send(other(999));
    QTest::qWait(200);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(discovery.DiscoveredGateways().size(), 256);
    EXPECT_EQ(home.takeExceptionLog(), QString());
}

} // namespace
} // namespace korvex
