// What a run publishes of the committed figures: never a number for one nobody measured.
#include "core/publish/StateMessages.h"
#include "TestHome.h"
#include "core/common/Calendar.h"
#include "core/common/Settings.h"
#include "core/store/DatabaseFiles.h"
#include "core/store/Ingestion.h"
#include <gtest/gtest.h>

namespace korvex::test {
namespace {

const QString Gw = QStringLiteral("GW1");

TCollectData Row(int meter, const char* time, std::optional<double> power, double sumEnergy,
                 std::optional<double> energy, std::optional<double> temperature, std::optional<double> cost,
                 int type = 1)
{
    TCollectData r;
    r.ZQ52G_ID = Gw;
    r.ZQ52T_ID = QString::number(meter);
    r.CollectTime = QString::fromLatin1(time);
    r.Power = power;
    r.SumEnergy = sumEnergy;
    r.Energy = energy;
    r.Temperature = temperature;
    r.Cost = cost;
    r.Type = type;
    return r;
}

QMap<QString, QByteArray> Published(const MqttMessages& messages)
{
    QMap<QString, QByteArray> topics;
    for (const MqttMessage& m : messages)
        topics.insert(m.topic.section(u'/', 2), m.payload);
    return topics;
}

TEST(StateMessages, AFigureNobodyMeasuredIsNotPublishedAndTheTotalsAddWhatIsKnown)
{
    TempHome home;
    FixedClock clock(MakeDateTime(2011, 3, 16, 10, 30));
    WriteNetwork(GatewayKeySection(Gw), QStringLiteral("MetNums"), QStringLiteral("3"));
    // Meter 1: a sample with its power, no temperature sample near it, and today's
    // first day reading. Meter 2 generates, its sample's power could not be read.
    // Meter 3 has no row at all.
    InsertRows(TStoreTable::SecondData, {Row(1, "2011-03-16 10:29:30", 1.25, 1000.5, 0.01, std::nullopt, 0.0),
                                         Row(2, "2011-03-16 10:29:30", std::nullopt, 200.25, 0.0, 18.5, 0.0, -1)});
    InsertRows(TStoreTable::DayData, {Row(1, "2011-03-16 00:00:00", 0.5, 1000.5, std::nullopt, 18.0, std::nullopt),
                                      Row(2, "2011-03-16 00:00:00", 0.1, 200.25, 1.5, 18.0, 0.3, -1)});

    const QMap<QString, QByteArray> topics = Published(StateMessages(QStringLiteral("korvex"), Gw));
    const QMap<QString, QByteArray> expected{
        {QStringLiteral("1/power"), "1250"},
        {QStringLiteral("1/energy"), "1000.5"},
        {QStringLiteral("2/energy"), "200.25"},
        {QStringLiteral("2/temperature"), "18.5"},
        {QStringLiteral("2/energy_today"), "1.5"},
        {QStringLiteral("2/cost_today"), "0.3"},
        {QStringLiteral("gateway/load_power"), "1250"},
        {QStringLiteral("gateway/net_power"), "1250"},
    };
    EXPECT_EQ(topics, expected);
    ReleaseDatabaseConnections();
}

} // namespace
} // namespace korvex::test
