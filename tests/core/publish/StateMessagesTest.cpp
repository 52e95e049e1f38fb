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
        Environment.Tariff.newest().Prices.Mode = Simple;
        Environment.Tariff.newest().Prices.SimpleRate = 0.2;
    }
    MqttMessages state() { return StateMessages(T("korvex"), Gw, Environment.Tariff, published); }

    PublishedFigures published;
};

// Meter 2 generates; meter 3 has only minute rows. Its minutes, load less generation:
// 10:28 0.02 + 0.01 - 0.05 = -0.02 fed in, 10:29 0.03 + 0 - 0.01 = 0.02 drawn; of the
// 0.06 kWh made, 0.04 stayed in the house, two thirds of it and of the 0.06 used. The
// costs to date: 1.25 + 0.87 for meter 1, meter 3 has no day, nor so its count to date.
// Meter 1's count: the 1 197 its first day ended on and the 3.5 of the 16th.
TEST_F(StateMessagesTest, EveryFigureTheDatabaseHoldsAndNothingItDoesNot)
{
    InsertRows(TStoreTable::SecondData, {Row({.meter = "1",
                                              .time = "2011-03-16 10:29:30",
                                              .power = 0.316,
                                              .sumEnergy = 1200.5,
                                              .energy = 0.001,
                                              .temperature = 21.5}),
                                         Row({.meter = "2",
                                              .time = "2011-03-16 10:29:30",
                                              .power = 1.2,
                                              .sumEnergy = 300,
                                              .energy = 0.01,
                                              .temperature = 21.5,
                                              .type = -1})});
    InsertRows(
        TStoreTable::MinuteData,
        {Row({.meter = "1", .time = "2011-03-16 10:28:00", .power = 0.3, .sumEnergy = 1200.45, .energy = 0.02}),
         Row({.meter = "1", .time = "2011-03-16 10:29:00", .power = 0.3, .sumEnergy = 1200.48, .energy = 0.03}),
         Row({.meter = "2",
              .time = "2011-03-16 10:28:00",
              .power = 1.1,
              .sumEnergy = 299.98,
              .energy = 0.05,
              .temperature = 21,
              .type = -1}),
         Row({.meter = "2",
              .time = "2011-03-16 10:29:00",
              .power = 1.1,
              .sumEnergy = 299.99,
              .energy = 0.01,
              .temperature = 21,
              .type = -1}),
         Row({.meter = "3",
              .time = "2011-03-16 10:28:00",
              .power = 0.05,
              .sumEnergy = 49.99,
              .energy = 0.01,
              .temperature = 21.0}),
         Row({.meter = "3", .time = "2011-03-16 10:29:00", .power = 0.05, .sumEnergy = 50, .temperature = 21.0})});
    InsertRows(
        TStoreTable::DayData,
        {Row({.meter = "1", .time = "2011-03-15 00:00:00", .sumEnergy = 1197, .energy = 5, .cost = 1.25}),
         Row({.meter = "1", .time = "2011-03-16 00:00:00", .sumEnergy = 1200.5, .energy = 3.5, .cost = 0.87}),
         Row({.meter = "2", .time = "2011-03-16 00:00:00", .sumEnergy = 300, .energy = 2, .cost = 0.3, .type = -1})});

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
    InsertRows(TStoreTable::SecondData, {Row({.meter = "1",
                                              .time = "2011-03-16 10:30:00",
                                              .power = 0.4,
                                              .sumEnergy = 1200.51,
                                              .energy = 0.01,
                                              .temperature = 21.5})});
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
    TCollectData noTemperature =
        Row({.meter = "1", .time = "2011-03-16 10:29:30", .power = 1.25, .sumEnergy = 1000.5, .energy = 0.01});
    noTemperature.Temperature.reset();
    TCollectData noPower =
        Row({.meter = "2", .time = "2011-03-16 10:29:30", .sumEnergy = 200.25, .temperature = 18.5, .type = -1});
    noPower.Power.reset();
    TCollectData firstDay =
        Row({.meter = "1", .time = "2011-03-16 00:00:00", .power = 0.5, .sumEnergy = 1000.5, .temperature = 18.0});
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
    TCollectData first = Row({.meter = "1", .time = "2011-03-15 00:00:00", .sumEnergy = 1000});
    first.Energy = first.Cost = std::nullopt;
    InsertRows(TStoreTable::DayData,
               {first, Row({.meter = "1", .time = "2011-03-16 00:00:00", .sumEnergy = 1010, .energy = 10})});
    InsertRows(TStoreTable::SecondData,
               {Row({.meter = "1", .time = "2011-03-16 23:59:30", .power = 0.5, .sumEnergy = 1010, .energy = 0.004})});
    const auto energy = [this] {
        for (const auto& [topic, payload] : Of(state()))
            if (topic == T("1/energy"))
                return payload;
        return QByteArray();
    };
    EXPECT_EQ(energy(), "1010");
    InsertRows(TStoreTable::DayData, {Row({.meter = "1", .time = "2011-03-17 00:00:00", .sumEnergy = 3, .energy = 2})});
    InsertRows(TStoreTable::SecondData,
               {Row({.meter = "1", .time = "2011-03-17 23:59:30", .power = 0.5, .sumEnergy = 3, .energy = 0.004})});
    EXPECT_EQ(energy(), "1012");
    InsertRows(TStoreTable::DayData,
               {Row({.meter = "1", .time = "2011-03-18 00:00:00", .sumEnergy = 8, .energy = 5}),
                Row({.meter = "1", .time = "2011-03-19 00:00:00", .sumEnergy = 90004.25, .energy = 4.25})});
    InsertRows(
        TStoreTable::SecondData,
        {Row({.meter = "1", .time = "2011-03-19 23:59:30", .power = 0.5, .sumEnergy = 90004.25, .energy = 0.004})});
    EXPECT_EQ(energy(), "1021.25");
}

// A file written before the collection refused numbers no meter gives can hold infinite
// sums: they are no figure to publish ("inf" is no number Home Assistant reads), and
// the figures beside them still go.
TEST_F(StateMessagesTest, AFigureThatIsNoNumberIsNotPublished)
{
    WriteNetwork(GatewayKeySection(Gw), T("MetNums"), T("2"));
    const double inf = std::numeric_limits<double>::infinity();
    InsertRows(TStoreTable::SecondData, {Row({.meter = "1",
                                              .time = "2011-03-16 10:29:30",
                                              .power = inf,
                                              .sumEnergy = 1000.5,
                                              .energy = 0.01,
                                              .temperature = 21.0}),
                                         Row({.meter = "2",
                                              .time = "2011-03-16 10:29:30",
                                              .power = 0.5,
                                              .sumEnergy = 200.25,
                                              .temperature = 21.0,
                                              .type = -1})});
    InsertRows(TStoreTable::MinuteData,
               {Row({.meter = "1", .time = "2011-03-16 10:29:00", .power = 0.3, .sumEnergy = 1000.5, .energy = inf}),
                Row({.meter = "2",
                     .time = "2011-03-16 10:29:00",
                     .power = 0.5,
                     .sumEnergy = 200.25,
                     .energy = 0.01,
                     .temperature = 21.0,
                     .type = -1})});
    InsertRows(TStoreTable::DayData, {Row({.meter = "1",
                                           .time = "2011-03-16 00:00:00",
                                           .power = 0.5,
                                           .sumEnergy = 1000.5,
                                           .energy = 4.5,
                                           .temperature = 18.0,
                                           .cost = inf})});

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
               {Row({.meter = "1", .time = "2011-03-15 23:58:00", .sumEnergy = 1, .energy = 0.1}),
                Row({.meter = "2", .time = "2011-03-15 23:58:00", .sumEnergy = 1, .type = -1}),
                Row({.meter = "3", .time = "2011-03-15 23:58:00", .sumEnergy = 1}),
                Row({.meter = "1", .time = "2011-03-15 23:59:00", .sumEnergy = 1, .energy = 0.1})});
    EXPECT_EQ(grid(), (Figures{{T("gateway/grid_import_today"), "0.1"},
                               {T("gateway/grid_export_today"), "0"},
                               {T("gateway/house_energy_today"), "0.1"},
                               {T("gateway/self_consumed_today"), "0"},
                               {T("gateway/self_sufficiency_today"), "0"}}));

    InsertRows(TStoreTable::MinuteData,
               {Row({.meter = "2", .time = "2011-03-15 23:59:00", .sumEnergy = 1, .energy = 0.3, .type = -1}),
                Row({.meter = "3", .time = "2011-03-15 23:59:00", .sumEnergy = 1, .energy = 0.05}),
                Row({.meter = "1", .time = "2011-03-16 00:00:00", .sumEnergy = 1, .energy = 0.2}),
                Row({.meter = "2", .time = "2011-03-16 00:00:00", .sumEnergy = 1, .type = -1}),
                Row({.meter = "3", .time = "2011-03-16 00:00:00", .sumEnergy = 1})});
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
    InsertRows(TStoreTable::MinuteData,
               {Row({.meter = "1", .time = "2011-03-01 08:00:00", .sumEnergy = 1040, .energy = 0.1})});

    EXPECT_EQ(CurrentPrice(Gw, Environment.Tariff), 0.2); // simple

    timeOfUse();
    EXPECT_EQ(CurrentPrice(Gw, Environment.Tariff), 0.1); // 10:30
    clock.set(MakeDateTime(2011, 3, 16, 8, 30));
    EXPECT_EQ(CurrentPrice(Gw, Environment.Tariff), 0.5);

    Environment.Tariff.newest().Prices.Mode = Tiered;
    Environment.Tariff.newest().Prices.TierCount = 2;
    Environment.Tariff.newest().Prices.TieredThresholds = {100, 0, 0, 0};
    Environment.Tariff.newest().Prices.TieredRates = {0.1, 0.2, 0, 0};
    InsertRows(TStoreTable::SecondData,
               {Row({.meter = "1", .time = "2011-03-16 08:29:30", .sumEnergy = 1100, .energy = 0.01})});
    EXPECT_EQ(CurrentPrice(Gw, Environment.Tariff), 0.1); // 60 kWh this month
    InsertRows(TStoreTable::SecondData,
               {Row({.meter = "1", .time = "2011-03-16 08:30:00", .sumEnergy = 1150, .energy = 0.01})});
    EXPECT_EQ(CurrentPrice(Gw, Environment.Tariff), 0.2); // 110 kWh

    // Two load meters, each priced on its own month: no one price.
    WriteNetwork(GatewayKeySection(Gw), T("Met2_ElectricType"), T("Load"));
    EXPECT_EQ(CurrentPrice(Gw, Environment.Tariff), std::nullopt);
}

} // namespace
} // namespace korvex
