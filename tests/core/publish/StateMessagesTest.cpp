#include "core/publish/StateMessages.h"
#include "../store/StoreFixture.h"
#include "core/store/Ingestion.h"

namespace korvex {
namespace {

using test::Gw;
using test::Row;
using test::StoreTest;
using test::T;

using Figures = QList<std::pair<QString, QByteArray>>;

Figures Of(const MqttMessages& messages)
{
    Figures figures;
    for (const MqttMessage& m : messages)
        figures.append({m.topic.mid(T("korvex/GW1/").size()), m.payload});
    return figures;
}

class StateMessagesTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        WriteNetwork(GatewayKeySection(Gw), T("MetNums"), T("3"));
        WriteNetwork(GatewayKeySection(Gw), T("Met2_ElectricType"), T("Generation"));
        Environment.TariffMode = Simple;
        Environment.SimpleRate = 0.2;
    }
    MqttMessages state() { return StateMessages(T("korvex"), Gw, published); }

    PublishedFigures published;
};

// Meter 2 generates; meter 3 has only minute rows. Its minutes, load less generation:
// 10:28 0.02 + 0.01 - 0.05 = -0.02 fed in, 10:29 0.03 + 0 - 0.01 = 0.02 drawn; of the
// 0.06 kWh made, 0.04 stayed in the house, two thirds of it and of the 0.06 used. The
// costs to date: 1.25 + 0.87 for meter 1, meter 3 has no day, nor so its count to date.
// Meter 1's count: the 1 197 its first day ended on and the 3.5 of the 16th.
TEST_F(StateMessagesTest, EveryFigureTheDatabaseHoldsAndNothingItDoesNot)
{
    InsertRows(TStoreTable::SecondData, {Row("1", "2011-03-16 10:29:30", 0.316, 1200.5, 0.001, 21.5),
                                         Row("2", "2011-03-16 10:29:30", 1.2, 300, 0.01, 21.5, 0, -1)});
    InsertRows(TStoreTable::MinuteData, {Row("1", "2011-03-16 10:28:00", 0.3, 1200.45, 0.02),
                                         Row("1", "2011-03-16 10:29:00", 0.3, 1200.48, 0.03),
                                         Row("2", "2011-03-16 10:28:00", 1.1, 299.98, 0.05, 21, 0, -1),
                                         Row("2", "2011-03-16 10:29:00", 1.1, 299.99, 0.01, 21, 0, -1),
                                         Row("3", "2011-03-16 10:28:00", 0.05, 49.99, 0.01, 21.0),
                                         Row("3", "2011-03-16 10:29:00", 0.05, 50, 0.0, 21.0)});
    InsertRows(TStoreTable::DayData, {Row("1", "2011-03-15 00:00:00", 0, 1197, 5, 20, 1.25),
                                      Row("1", "2011-03-16 00:00:00", 0, 1200.5, 3.5, 20, 0.87),
                                      Row("2", "2011-03-16 00:00:00", 0, 300, 2, 20, 0.3, -1)});

    EXPECT_EQ(Of(state()), (Figures{{T("1/power"), "316"},
                                    {T("1/energy"), "1200.5"},
                                    {T("1/cost"), "2.12"},
                                    {T("1/energy_today"), "3.5"},
                                    {T("1/cost_today"), "0.87"},
                                    {T("2/power"), "1200"},
                                    {T("2/energy"), "300"},
                                    {T("2/cost"), "0.3"},
                                    {T("2/energy_today"), "2"},
                                    {T("2/cost_today"), "0.3"},
                                    {T("3/power"), "50"},
                                    {T("gateway/load_power"), "366"},
                                    {T("gateway/generation_power"), "1200"},
                                    {T("gateway/net_power"), "-834"},
                                    {T("gateway/temperature"), "21.5"},
                                    {T("gateway/grid_import_today"), "0.02"},
                                    {T("gateway/grid_export_today"), "0.02"},
                                    {T("gateway/house_energy_today"), "0.06"},
                                    {T("gateway/self_consumed_today"), "0.04"},
                                    {T("gateway/self_consumption_today"), "66.7"},
                                    {T("gateway/self_sufficiency_today"), "66.7"},
                                    {T("gateway/price"), "0.2"}}));

    // Nothing new: no power is said again, so that a power's expiry can show it.
    Figures again = Of(state());
    EXPECT_TRUE(std::none_of(again.cbegin(), again.cend(), [](const auto& f) { return f.first.endsWith(T("power")); }));
    EXPECT_EQ(again.size(), 22 - 6);

    // A new sample of meter 1: its power, and the gateway's.
    InsertRows(TStoreTable::SecondData, {Row("1", "2011-03-16 10:30:00", 0.4, 1200.51, 0.01, 21.5)});
    QStringList powers;
    for (const auto& [topic, payload] : Of(state())) {
        if (topic.endsWith(T("power")))
            powers << topic + u' ' + QString::fromLatin1(payload);
    }
    EXPECT_EQ(powers, (QStringList{T("1/power 400"), T("gateway/load_power 450"), T("gateway/generation_power 1200"),
                                   T("gateway/net_power -750")}));
}

// A figure nobody measured is not published: meter 1's sample has no temperature sample
// near it and today's day row is its first reading (no energy, no cost); meter 2's
// sample power could not be read. The gateway's power adds up the one meter that knows it.
TEST_F(StateMessagesTest, AFigureNobodyMeasuredIsNotPublished)
{
    WriteNetwork(GatewayKeySection(Gw), T("MetNums"), T("2"));
    TCollectData noTemperature = Row("1", "2011-03-16 10:29:30", 1.25, 1000.5, 0.01);
    noTemperature.Temperature.reset();
    TCollectData noPower = Row("2", "2011-03-16 10:29:30", 0, 200.25, 0.0, 18.5, 0, -1);
    noPower.Power.reset();
    TCollectData firstDay = Row("1", "2011-03-16 00:00:00", 0.5, 1000.5, 0, 18.0);
    firstDay.Energy = firstDay.Cost = std::nullopt;
    InsertRows(TStoreTable::SecondData, {noTemperature, noPower});
    InsertRows(TStoreTable::DayData, {firstDay});

    const Figures figures = Of(state());
    const auto said = [&figures](const char* topic) {
        return std::any_of(figures.cbegin(), figures.cend(), [topic](const auto& f) { return f.first == T(topic); });
    };
    for (const char* unknown : {"1/energy_today", "1/cost_today", "2/power", "gateway/generation_power"})
        EXPECT_FALSE(said(unknown)) << unknown;
    const Figures expected{{T("1/power"), "1250"},
                           {T("1/energy"), "1000.5"},
                           {T("gateway/load_power"), "1250"},
                           {T("gateway/net_power"), "1250"}};
    for (const auto& f : expected)
        EXPECT_TRUE(std::find(figures.cbegin(), figures.cend(), f) != figures.cend()) << f.first.toStdString();
    // The newest sample of all has no temperature: nothing, not 0.
    EXPECT_FALSE(said("gateway/temperature"));
}

// The energy sensor is Home Assistant's total_increasing: a drop reads as a new cycle
// and a jump as energy used. A meter reset on the 17th (its day measured 2 kWh in its
// finer rows), 5 kWh on the 18th, then replaced by one counting on from 90 000 (the
// 19th measured 4.25 kWh) goes on from its count: 1 000 + 10 + 2 + 5 + 4.25, not its
// reading's 3 or 90 004.25.
TEST_F(StateMessagesTest, AResetOrReplacedMetersEnergyGoesOnFromItsCount)
{
    WriteNetwork(GatewayKeySection(Gw), T("MetNums"), T("1"));
    TCollectData first = Row("1", "2011-03-15 00:00:00", 0, 1000, 0);
    first.Energy = first.Cost = std::nullopt;
    InsertRows(TStoreTable::DayData, {first, Row("1", "2011-03-16 00:00:00", 0, 1010, 10)});
    InsertRows(TStoreTable::SecondData, {Row("1", "2011-03-16 23:59:30", 0.5, 1010, 0.004)});
    const auto energy = [this] {
        for (const auto& [topic, payload] : Of(state()))
            if (topic == T("1/energy"))
                return payload;
        return QByteArray();
    };
    EXPECT_EQ(energy(), "1010");
    InsertRows(TStoreTable::DayData, {Row("1", "2011-03-17 00:00:00", 0, 3, 2)});
    InsertRows(TStoreTable::SecondData, {Row("1", "2011-03-17 23:59:30", 0.5, 3, 0.004)});
    EXPECT_EQ(energy(), "1012");
    InsertRows(TStoreTable::DayData,
               {Row("1", "2011-03-18 00:00:00", 0, 8, 5), Row("1", "2011-03-19 00:00:00", 0, 90004.25, 4.25)});
    InsertRows(TStoreTable::SecondData, {Row("1", "2011-03-19 23:59:30", 0.5, 90004.25, 0.004)});
    EXPECT_EQ(energy(), "1021.25");
}

// A file written before the collection refused numbers no meter gives can hold infinite
// sums: they are no figure to publish ("inf" is no number Home Assistant reads), and
// the figures beside them still go.
TEST_F(StateMessagesTest, AFigureThatIsNoNumberIsNotPublished)
{
    WriteNetwork(GatewayKeySection(Gw), T("MetNums"), T("2"));
    const double inf = std::numeric_limits<double>::infinity();
    InsertRows(TStoreTable::SecondData, {Row("1", "2011-03-16 10:29:30", inf, 1000.5, 0.01, 21.0),
                                         Row("2", "2011-03-16 10:29:30", 0.5, 200.25, 0.0, 21.0, 0, -1)});
    InsertRows(TStoreTable::MinuteData, {Row("1", "2011-03-16 10:29:00", 0.3, 1000.5, inf),
                                         Row("2", "2011-03-16 10:29:00", 0.5, 200.25, 0.01, 21.0, 0, -1)});
    InsertRows(TStoreTable::DayData, {Row("1", "2011-03-16 00:00:00", 0.5, 1000.5, 4.5, 18.0, inf)});

    const Figures figures = Of(state());
    for (const auto& [topic, payload] : figures)
        EXPECT_TRUE(std::isfinite(payload.toDouble())) << topic.toStdString() << ' ' << payload.toStdString();
    const auto said = [&figures](const char* topic) {
        return std::any_of(figures.cbegin(), figures.cend(), [topic](const auto& f) { return f.first == T(topic); });
    };
    for (const char* known : {"1/energy", "1/energy_today", "2/power", "gateway/generation_power", "gateway/price"})
        EXPECT_TRUE(said(known)) << known;
}

// The grid's figures count the minutes every meter has; when the day changes, the day
// before is finished (with the minutes that came since) before the new one starts.
//   03-15 23:58  0.1 + 0 - 0      =  0.1  drawn, nothing made
//   03-15 23:59  0.1 + 0.05 - 0.3 = -0.15 fed in, 0.15 of the 0.3 made used at home
//                                          (meters 2 and 3 come a run later)
//   03-16 00:00  0.2 + 0 - 0      =  0.2  drawn
// A day without generation has no self-consumption in per cent, and a self-sufficiency of 0.
TEST_F(StateMessagesTest, TheGridsDayIsFinishedBeforeTheNextOneStarts)
{
    const auto grid = [this] {
        Figures figures;
        for (const auto& f : Of(state())) {
            if (f.first.contains(T("_today")) && f.first.startsWith(T("gateway/")))
                figures.append(f);
        }
        return figures;
    };
    InsertRows(TStoreTable::MinuteData,
               {Row("1", "2011-03-15 23:58:00", 0, 1, 0.1), Row("2", "2011-03-15 23:58:00", 0, 1, 0.0, 20, 0, -1),
                Row("3", "2011-03-15 23:58:00", 0, 1, 0.0), Row("1", "2011-03-15 23:59:00", 0, 1, 0.1)});
    EXPECT_EQ(grid(), (Figures{{T("gateway/grid_import_today"), "0.1"},
                               {T("gateway/grid_export_today"), "0"},
                               {T("gateway/house_energy_today"), "0.1"},
                               {T("gateway/self_consumed_today"), "0"},
                               {T("gateway/self_sufficiency_today"), "0"}}));

    InsertRows(TStoreTable::MinuteData,
               {Row("2", "2011-03-15 23:59:00", 0, 1, 0.3, 20, 0, -1), Row("3", "2011-03-15 23:59:00", 0, 1, 0.05),
                Row("1", "2011-03-16 00:00:00", 0, 1, 0.2), Row("2", "2011-03-16 00:00:00", 0, 1, 0.0, 20, 0, -1),
                Row("3", "2011-03-16 00:00:00", 0, 1, 0.0)});
    EXPECT_EQ(grid(), (Figures{{T("gateway/grid_import_today"), "0.1"},
                               {T("gateway/grid_export_today"), "0.15"},
                               {T("gateway/house_energy_today"), "0.25"},
                               {T("gateway/self_consumed_today"), "0.15"},
                               {T("gateway/self_consumption_today"), "50"},
                               {T("gateway/self_sufficiency_today"), "60"},
                               {T("gateway/grid_import_today"), "0.2"},
                               {T("gateway/grid_export_today"), "0"},
                               {T("gateway/house_energy_today"), "0.2"},
                               {T("gateway/self_consumed_today"), "0"},
                               {T("gateway/self_sufficiency_today"), "0"}}));

    // Without a generation meter there are no grid figures.
    WriteNetwork(GatewayKeySection(Gw), T("Met2_ElectricType"), T("Load"));
    EXPECT_TRUE(grid().isEmpty());
}

// The price of a kWh now. Time of use: 0.1, and 0.5 from 07:00 to 09:00. Tiered: 0.1 up
// to 100 kWh in the month, 0.2 above; the month began at the reading 1040 (the month's
// first, on 03-01).
TEST_F(StateMessagesTest, ThePriceIsTheRateInForceNowOrTheOneLoadMetersBand)
{
    WriteNetwork(GatewayKeySection(Gw), T("MetNums"), T("2"));
    InsertRows(TStoreTable::MinuteData, {Row("1", "2011-03-01 08:00:00", 0, 1040, 0.1)});

    EXPECT_EQ(CurrentPrice(Gw), 0.2); // simple

    timeOfUse();
    EXPECT_EQ(CurrentPrice(Gw), 0.1); // 10:30
    clock.set(MakeDateTime(2011, 3, 16, 8, 30));
    EXPECT_EQ(CurrentPrice(Gw), 0.5);

    Environment.TariffMode = Tiered;
    Environment.TierCount = 2;
    Environment.TieredThresholds = {100, 0, 0, 0};
    Environment.TieredRates = {0.1, 0.2, 0, 0};
    InsertRows(TStoreTable::SecondData, {Row("1", "2011-03-16 08:29:30", 0, 1100, 0.01)});
    EXPECT_EQ(CurrentPrice(Gw), 0.1); // 60 kWh this month
    InsertRows(TStoreTable::SecondData, {Row("1", "2011-03-16 08:30:00", 0, 1150, 0.01)});
    EXPECT_EQ(CurrentPrice(Gw), 0.2); // 110 kWh

    // Two load meters, each priced on its own month: no one price.
    WriteNetwork(GatewayKeySection(Gw), T("Met2_ElectricType"), T("Load"));
    EXPECT_EQ(CurrentPrice(Gw), std::nullopt);
}

} // namespace
} // namespace korvex
