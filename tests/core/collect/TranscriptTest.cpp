// One whole run replayed from a recorded exchange with the simulator: every frame the
// engine sends must be the recorded request, the recorded replies answer it, and the
// rows stored must be the recorded rows, all of them.
//
// KORVEX_RECORD_TRANSCRIPT=1 records both files again from the simulator's model (then
// read the rows through before committing them).
#include "CollectFixture.h"
#include "EventLoop.h"
#include "Gateway.h"
#include "SimCalendar.h"
#include "core/collect/CollectionEngine.h"
#include "core/link/ReplyTable.h"
#include <QFile>
#include <QTimer>

namespace korvex::test {
namespace {

const QString Folder = QStringLiteral(KORVEX_SOURCE_DIR "/tests/core/collect/data/");

QStringList ReadLines(const QString& name)
{
    QFile file(Folder + name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void WriteLines(const QString& name, const QStringList& lines)
{
    QFile file(Folder + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
    file.write((lines.join(u'\n') + u'\n').toUtf8());
}

// A frame as transcript lines: "> " for what the engine sent, "< " for a reply.
QStringList FrameLines(const QString& frame, QChar direction)
{
    QStringList lines;
    for (const QString& line : frame.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        lines << direction + QStringLiteral(" ") + line;
    return lines;
}

// The transcript's frames in order, each with its direction.
struct Frame {
    QChar direction;
    QString text;
};
QList<Frame> Frames(const QStringList& lines)
{
    QList<Frame> frames;
    QString text;
    for (const QString& line : lines) {
        if (line.startsWith(u'#') || line.size() < 2)
            continue;
        text += line.mid(2) + QStringLiteral("\r\n");
        if (line.mid(2) == u"/START;") {
            frames.append({line.at(0), text});
            text.clear();
        }
    }
    return frames;
}

// Answers the engine from the transcript, or, recording, from the simulator's model.
class TranscriptGateway : public FrameSender {
public:
    explicit TranscriptGateway(const QStringList& transcript) : m_frames(Frames(transcript)) {}

    bool SendFrame(const QString& frame) override { return sendRequest(frame, nullptr, {}); }
    bool sendRequest(const QString& frame, QObject*, std::function<void(const Message&)> replies) override
    {
        QStringList answers;
        if (simulator) {
            TArrayProtocolData items;
            for (const TProtocolData& request : ParseFrame(frame))
                if (const std::optional<TProtocolData> reply = simulator->answer(request))
                    items.append(*reply);
            answers << BuildFrame(items);
            recorded << FrameLines(frame, u'>') << FrameLines(answers.first(), u'<');
        } else {
            if (m_next >= m_frames.size() || m_frames[m_next].direction != u'>') {
                ADD_FAILURE() << "a request the transcript does not hold:\n" << frame.toStdString();
                return false;
            }
            EXPECT_EQ(frame, m_frames[m_next++].text);
            while (m_next < m_frames.size() && m_frames[m_next].direction == u'<')
                answers << m_frames[m_next++].text;
        }
        QTimer::singleShot(0, engine, [this, answers, replies] {
            for (const QString& answer : answers)
                for (const TProtocolData& item : ParseFrame(answer))
                    if (const std::optional<ClassifiedReply> r = ClassifyReply(item))
                        replies ? replies(r->message) : void(engine->handleMessage(r->message));
        });
        return true;
    }
    bool IsConnected() const override { return true; }
    bool targetsGateway(const QString&) const override { return true; }
    void CloseSocket() override {}
    void clearReceiveBuffer() override {}

    bool replayedAll() const { return m_next == m_frames.size(); }

    CollectionEngine* engine = nullptr;
    sim::Gateway* simulator = nullptr;
    QStringList recorded;

private:
    QList<Frame> m_frames;
    qsizetype m_next = 0;
};

QString Figure(const std::optional<double>& value)
{
    return value ? QString::number(*value, 'g', 12) : QStringLiteral("NULL");
}

// Every stored row of every table, one line each.
QStringList RowLines(const std::function<QList<TCollectData>(TStoreTable)>& stored)
{
    QStringList lines;
    for (TStoreTable table : AllStoreTables)
        for (const TCollectData& r : stored(table))
            lines << QStringLiteral("%1 %2 %3 Power=%4 SumEnergy=%5 Energy=%6 Temperature=%7 Cost=%8 Type=%9")
                         .arg(QLatin1StringView(TableName(table)), r.ZQ52T_ID, r.CollectTime, Figure(r.Power),
                              Figure(r.SumEnergy), Figure(r.Energy), Figure(r.Temperature), Figure(r.Cost))
                         .arg(r.Type);
    return lines;
}

class TranscriptTest : public CollectTest {};

TEST_F(TranscriptTest, ARecordedFirstRunStoresTheRecordedRowsWhole)
{
    EnsureApplication();
    const bool recording = qEnvironmentVariableIsSet("KORVEX_RECORD_TRANSCRIPT");
    TranscriptGateway gateway(recording ? QStringList() : ReadLines(QStringLiteral("first-run.transcript")));
    CollectionEngine engine(gateway);
    gateway.engine = &engine;
    engine.setSecondLength(std::chrono::hours(1)); // a step that waits for its time fails the limit

    // A gateway of two meters whose buffers hold a few records each, at the fixture's 10:30.
    sim::GatewayConfig config;
    config.deviceId = Gw;
    config.meters = 2;
    config.generationMeter = 0;
    config.start = *sim::ParseTimeText(QStringLiteral("2026-12-20 10:30:00"));
    config.firstReadingYear = 2025;
    config.speed = 0;
    config.spans = {
        .sampleSeconds = 90, .minuteSeconds = 180, .hourSeconds = 3 * 3600, .days = 2, .months = 2, .years = 2};
    sim::Gateway simulator(config);
    Environment.Tariff.newest().Prices.Mode = Simple;
    Environment.Tariff.newest().Prices.SimpleRate = 0.25;
    if (recording)
        gateway.simulator = &simulator;

    std::optional<CollectionResult> result;
    QObject::connect(&engine, &CollectionEngine::collectionEnded, &engine,
                     [&result](const CollectionResult& r) { result = r; });
    ASSERT_TRUE(engine.CollectNow(Gw));
    ASSERT_TRUE(RunUntil([&result] { return result.has_value(); }));
    EXPECT_EQ(result->outcome, CollectionResult::Outcome::Stored) << result->message.toStdString();
    EXPECT_TRUE(result->timedOutSteps.isEmpty());

    // Read through by hand: each reading's energy is its growth over the period before
    // (meter 1's hour of 08:00: 11 061.634 − 11 061.178 = 0.456 kWh, its power 0.456 kW;
    // 19 December: 11 058.255 − 11 045.148 = 13.107 kWh over 24 h, 0.546125 kW;
    // November: 10 787.345 − 10 374.350 = 412.995 kWh over 720 h), the oldest row of each
    // table measures nothing, and every known energy costs 0.25 a kWh.
    const QStringList rows = RowLines([this](TStoreTable table) { return stored(table); });
    if (recording) {
        WriteLines(QStringLiteral("first-run.transcript"), gateway.recorded);
        WriteLines(QStringLiteral("first-run.rows"), rows);
        GTEST_SKIP() << "recorded into " << Folder.toStdString();
    }
    EXPECT_TRUE(gateway.replayedAll());
    EXPECT_EQ(rows.join(u'\n').toStdString(), ReadLines(QStringLiteral("first-run.rows")).join(u'\n').toStdString());
}

} // namespace
} // namespace korvex::test
