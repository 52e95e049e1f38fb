#include "core/forward/ForwardSender.h"
#include "StandInEngine.h"
#include "TestHome.h"
#include "core/forward/EngineWrite.h"
#include "core/forward/Outbox.h"
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace korvex::test {
namespace {

using namespace std::chrono_literals;
using Kind = ForwardSender::Report::Kind;

QString T(const char* text)
{
    return QString::fromUtf8(text);
}

// Forty minute rows of one meter with only the power known: one point, one line of
// 74 bytes each ("korvex_power,gateway=GW1,meter=1,table=minute,type=1 value=0.5 1797759000\n").
RowPacker FortyRows()
{
    RowPacker rows(Outbox::RowsPerEntry);
    for (int i = 0; i < 40; ++i) {
        ForwardRow row;
        row.Table = TStoreTable::MinuteData;
        row.Meter = T("1");
        row.Type = 1;
        row.UtcSeconds = 1797759000 + i * 60;
        row.Power = 0.5;
        rows.add(row);
    }
    return rows;
}

// The outbox with the forty rows, and the sender on it to the stand-in engine.
class ForwardSenderTest : public ::testing::Test {
protected:
    ForwardSenderTest() { InitEngineWrites(); }

    void send(const StandInEngine& engine) { send(engine.writeUrl(), true); }
    void send(const QString& writeUrl, bool local)
    {
        const qint64 upTo = Outbox(outboxPath()).append(T("GW1"), FortyRows(), 1797759000).last;
        ForwardEndpoint endpoint;
        endpoint.WriteUrl = writeUrl + T("?precision=s");
        endpoint.Peer = T("engine");
        endpoint.Local = local;
        sender.emplace(endpoint, outboxPath(), upTo, [this](const ForwardSender::Report& r) {
            const std::lock_guard lock(mutex);
            reports.append(r);
        });
        sender->setRetryDelays(10ms, 40ms);
    }
    bool idle(int limitMs = 10000)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < limitMs) {
            {
                const std::lock_guard lock(mutex);
                if (!reports.isEmpty() && reports.last().kind == Kind::Idle)
                    return true;
            }
            QThread::msleep(10);
        }
        return false;
    }
    QStringList said(Kind kind)
    {
        const std::lock_guard lock(mutex);
        QStringList texts;
        for (const ForwardSender::Report& r : std::as_const(reports))
            if (r.kind == kind)
                texts << QStringLiteral("%1: %2").arg(r.rows).arg(r.text);
        return texts;
    }
    qint64 waiting() const { return Outbox(outboxPath()).rowsWaiting(); }
    QString outboxPath() const { return home.file(T("data/Outbox.db")); }

    TempHome home;
    std::mutex mutex;
    QList<ForwardSender::Report> reports;
    std::optional<ForwardSender> sender; // last: its thread reports into the above
};

// The lines the engine took, each once, in order.
QList<QByteArray> Lines(const QList<QByteArray>& bodies)
{
    QList<QByteArray> lines;
    for (const QByteArray& body : bodies)
        for (const QByteArray& line : body.split('\n'))
            if (!line.isEmpty())
                lines << line;
    return lines;
}

TEST_F(ForwardSenderTest, ARequestTooLargeForWhateverStandsInFrontOfTheEngineIsSentInSmallerOnes)
{
    // A proxy that takes at most 1000 bytes: 40 rows are 2960, 20 are 1480, 10 are 740.
    StandInEngine engine([](const QByteArray& body) {
        return body.size() > 1000 ? StandInEngine::Answer{413, "<html>413 Request Entity Too Large</html>"}
                                  : StandInEngine::Answer{204, {}};
    });
    send(engine);
    ASSERT_TRUE(idle());
    EXPECT_EQ(waiting(), 0);
    EXPECT_TRUE(said(Kind::Dropped).isEmpty()) << said(Kind::Dropped).join(u'\n').toStdString();
    QList<qsizetype> sizes;
    for (const QByteArray& body : engine.bodies())
        sizes << body.size();
    EXPECT_EQ(sizes, (QList<qsizetype>{2960, 1480, 740, 740, 740, 740}));
    const QList<QByteArray> lines = Lines(engine.bodies().mid(2));
    ASSERT_EQ(lines.size(), 40);
    EXPECT_EQ(lines.first(), "korvex_power,gateway=GW1,meter=1,table=minute,type=1 value=0.5 1797759000");
    EXPECT_EQ(lines.last(), "korvex_power,gateway=GW1,meter=1,table=minute,type=1 value=0.5 1797761340");
    EXPECT_EQ(said(Kind::Resized),
              (QStringList{T("20: the engine takes no request this large (HTTP 413: <html>413 Request Entity Too "
                             "Large</html>)"),
                           T("10: the engine takes no request this large (HTTP 413: <html>413 Request Entity Too "
                             "Large</html>)")}));
}

TEST_F(ForwardSenderTest, OnlyTheEnginesOwnRefusalOfPointsDropsThemAnyOther400KeepsThem)
{
    // A TLS port asked in plain http answers 400 to every request, whatever it holds;
    // then the Url is right, and the engine refuses the request that holds one point.
    std::atomic_int asked = 0;
    StandInEngine engine([&asked](const QByteArray& body) {
        if (++asked <= 2)
            return StandInEngine::Answer{400, "Client sent an HTTP request to an HTTPS server.\n"};
        if (body.contains(" 1797759000\n"))
            return StandInEngine::Answer{
                400, R"({"error":"partial write: field type conflict: input field \"value\" on measurement )"
                     R"(\"korvex_power\" is type float, already exists as type string dropped=1"})"};
        return StandInEngine::Answer{204, {}};
    });
    send(engine);
    ASSERT_TRUE(idle());
    EXPECT_EQ(said(Kind::Failing).value(0),
              T("0: the engine answers HTTP 400: Client sent an HTTP request to an HTTPS server."));
    EXPECT_EQ(said(Kind::Dropped),
              QStringList{T("40: the engine refuses the points (HTTP 400: partial write: field type conflict: input "
                            "field \"value\" on measurement \"korvex_power\" is type float, already exists as type "
                            "string dropped=1); they are dropped")});
    EXPECT_EQ(engine.bodies().size(), 3);
    EXPECT_EQ(waiting(), 0);
}

TEST_F(ForwardSenderTest, AnAnswerThatNeverEndsIsReadNoFurtherThanItsStatusNeeds)
{
    // 200, then 64 KiB after 64 KiB: the points are taken, not kept for a minute's timeout.
    StandInEngine engine([](const QByteArray&) { return StandInEngine::Answer{200, QByteArray(65536, 'x'), true}; });
    send(engine);
    ASSERT_TRUE(idle(5000));
    EXPECT_EQ(waiting(), 0);
    EXPECT_EQ(said(Kind::Sent), QStringList{T("40: ")});
}

// The proxies of the environment for one test.
class ProxyScope {
public:
    explicit ProxyScope(const QString& proxy)
    {
        for (const char* name : Names) {
            if (const char* old = std::getenv(name))
                m_old.append(std::pair<const char*, std::string>(name, old));
            setenv(name, proxy.toUtf8().constData(), 1);
        }
    }
    ~ProxyScope()
    {
        for (const char* name : Names)
            unsetenv(name);
        for (const auto& [name, value] : m_old)
            setenv(name, value.c_str(), 1);
    }

private:
    static constexpr const char* Names[] = {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"};
    QList<std::pair<const char*, std::string>> m_old;
};

TEST_F(ForwardSenderTest, AnEngineOnThisComputerIsAskedDirectlyWhateverProxyTheEnvironmentNames)
{
    // The points, and a token, would otherwise go to the proxy's host in the clear.
    StandInEngine proxy([](const QByteArray&) { return StandInEngine::Answer{204, {}}; }, TestAddress(2));
    const ProxyScope scope(QStringLiteral("http://%1").arg(proxy.peer()));
    StandInEngine engine([](const QByteArray&) { return StandInEngine::Answer{204, {}}; });
    send(engine);
    ASSERT_TRUE(idle());
    EXPECT_EQ(Lines(engine.bodies()).size(), 40);
    EXPECT_EQ(proxy.connections(), 0);
}

TEST_F(ForwardSenderTest, AnEngineElsewhereIsAskedThroughTheProxyTheEnvironmentNames)
{
    // The engine's name is never looked up: the proxy, on this computer, answers for it.
    StandInEngine proxy([](const QByteArray&) { return StandInEngine::Answer{204, {}}; }, TestAddress(2));
    const ProxyScope scope(QStringLiteral("http://%1").arg(proxy.peer()));
    send(T("http://tsdb.example.net:8428/write"), false);
    ASSERT_TRUE(idle());
    EXPECT_EQ(Lines(proxy.bodies()).size(), 40);
}

} // namespace
} // namespace korvex::test
