// The always-on load: the 1st percentile of a meter's minute power over 48 hours, its
// months, and what it costs a year.
#include "core/insights/AlwaysOn.h"
#include "../store/StoreFixture.h"
#include "core/common/Clock.h"
#include "core/store/DayFigures.h"
#include "core/store/DynamicPriceTable.h"
#include "core/store/Ingestion.h"

namespace korvex {
namespace {

using test::Gw;
using test::Row;
using test::StoreTest;
using test::T;

TCollectData Minute(const char* meter, const QDateTime& t, std::optional<double> power)
{
    TCollectData r = Row({.meter = meter, .time = "", .energy = 0.001});
    r.CollectTime = DateTimeToText(t);
    r.Power = power;
    return r;
}

const QDateTime Newest = MakeDateTime(2011, 3, 16, 9, 59);

// The 48 hours up to 16 March 09:59 are 2 880 minutes, from 14 March 10:00 on: 20 of
// them at 0 W (the router rebooting, a fuse), 40 at 80 W (the fridge resting), 100 whose
// power was not read, and the rest from 300 W up. Of the 2 780 known minutes the 1st
// percentile is the ⌈27.8⌉ = 28th lowest: past the 20 zeros, 80 W. The hour before the
// 48 hours, at 10 W, counts for nothing.
TEST_F(StoreTest, AlwaysOnIsTheFirstPercentileOfTheKnownMinutesOf48Hours)
{
    QList<TCollectData> rows;
    const QDateTime first = Newest.addSecs(-60LL * 2879);
    for (int m = -60; m < 2880; ++m) {
        std::optional<double> power = 0.300 + 0.001 * (m % 500);
        if (m < 0)
            power = 0.010;
        else if (m % 100 == 7 && m < 2000)
            power = 0.0; // 20 minutes
        else if (m % 50 == 3 && m < 2000)
            power = 0.080; // 40 minutes
        else if (m >= 2500 && m < 2600)
            power = std::nullopt;
        rows << Minute("1", first.addSecs(60LL * m), power);
    }
    InsertRows(TStoreTable::MinuteData, rows);

    const TAlwaysOn figure = AlwaysOnNow(Gw, T("1"));
    EXPECT_EQ(figure.From, u"2011-03-14 10:00:00");
    EXPECT_EQ(figure.To, u"2011-03-16 09:59:00");
    EXPECT_EQ(figure.SpanMinutes, 2880);
    EXPECT_EQ(figure.KnownMinutes, 2780);
    EXPECT_DOUBLE_EQ(test::Value(figure.Power), 0.080);
}

// Fewer than half the minutes of the 48 hours known: the figure says how many, and is none.
TEST_F(StoreTest, AlwaysOnOfTooFewKnownMinutesIsNone)
{
    QList<TCollectData> rows;
    for (int m = 0; m < 1439; ++m)
        rows << Minute("2", Newest.addSecs(-60LL * m), 0.2);
    InsertRows(TStoreTable::MinuteData, rows);
    const TAlwaysOn figure = AlwaysOnNow(Gw, T("2"));
    EXPECT_EQ(figure.KnownMinutes, 1439);
    EXPECT_FALSE(figure.Power);
    EXPECT_FALSE(AlwaysOnNow(Gw, T("3")).Power); // no minute at all
}

// March: nine days whose always-on loads are 100 … 900 W and a tenth with only 600
// known minutes (less than half a day) at 5 kW; its median is the fifth, 500 W. April
// has three days, too few to say.
TEST_F(StoreTest, AlwaysOnByMonthIsTheMedianOfItsKnownDays)
{
    QList<TCollectData> rows;
    QStringList days;
    const auto day = [&](const QDate& d, int minutes, double power) {
        const QDateTime start = MakeDateTime(d.year(), d.month(), d.day());
        for (int m = 0; m < minutes; ++m)
            rows << Minute("1", start.addSecs(60LL * m), power);
        days << DateTimeToText(start);
    };
    for (int d = 1; d <= 9; ++d)
        day(QDate(2011, 3, d), 720, 0.1 * d);
    day(QDate(2011, 3, 10), 600, 5.0);
    for (int d = 1; d <= 3; ++d)
        day(QDate(2011, 4, d), 720, 0.3);
    InsertRows(TStoreTable::MinuteData, rows);
    RollUpDayFigures(Gw, 1, days);

    const QList<TMonthAlwaysOn> months =
        AlwaysOnByMonth(Gw, T("1"), MakeDateTime(2011, 2, 10), MakeDateTime(2011, 4, 30));
    ASSERT_EQ(months.size(), 3);
    EXPECT_EQ(months[0].Month, u"2011-02-01 00:00:00");
    EXPECT_EQ(months[0].KnownDays, 0);
    EXPECT_FALSE(months[0].Power);
    EXPECT_EQ(months[1].KnownDays, 9);
    EXPECT_DOUBLE_EQ(test::Value(months[1].Power), 0.5);
    EXPECT_EQ(months[2].KnownDays, 3);
    EXPECT_FALSE(months[2].Power);
}

// 100 W all year is 876 kWh.
TEST_F(StoreTest, AlwaysOnYearlyCostAtEachTariff)
{
    Environment.Tariff.newest().Prices.Mode = Simple;
    Environment.Tariff.newest().Prices.SimpleRate = 0.2;
    EXPECT_NEAR(AlwaysOnYearlyCost(0.1, Environment.Tariff, Gw, T("1")), 175.2, 1e-9); // 876 × 0.2

    // 0.1 for 22 hours of each day and 0.5 from 07:00 to 09:00: (22 × 0.1 + 2 × 0.5) / 24.
    timeOfUse();
    EXPECT_NEAR(AlwaysOnYearlyCost(0.1, Environment.Tariff, Gw, T("1")), 116.8, 1e-9);

    // Tiers of 0.1 up to 100 kWh a month and 0.3 above. The always-on's 73 kWh a month
    // alone lie in the first band: 7.3 a month. On top of the meter's average month of
    // 150 kWh, the last 73 of it, 50 of them cost 0.3 and 23 cost 0.1: 17.3 a month.
    Environment.Tariff.newest().Prices.Mode = Tiered;
    Environment.Tariff.newest().Prices.TierCount = 2;
    Environment.Tariff.newest().Prices.TieredRates = {0.1, 0.3, 0, 0};
    Environment.Tariff.newest().Prices.TieredThresholds = {100, 0, 0, 0};
    EXPECT_NEAR(AlwaysOnYearlyCost(0.1, Environment.Tariff, Gw, T("1")), 87.6, 1e-9);
    InsertRows(TStoreTable::MonthData, {Row({.meter = "1", .time = "2010-12-01 00:00:00", .energy = 140}),
                                        Row({.meter = "1", .time = "2011-01-01 00:00:00", .energy = 160}),
                                        Row({.meter = "1", .time = "2011-02-01 00:00:00", .energy = 150}),
                                        Row({.meter = "1", .time = "2011-03-01 00:00:00", .energy = 40})});
    EXPECT_NEAR(AlwaysOnYearlyCost(0.1, Environment.Tariff, Gw, T("1")), 207.6, 1e-9); // the running March left out
}

// What a kWh drawn costs on the bill: its price, the levy per kWh, and the tax on both
// (the standing charge is paid whatever the load). Dynamic prices: the mean over the
// year up to the end of the last imported price, a minute without one at the base rate.
TEST_F(StoreTest, AlwaysOnYearlyCostTakesTheLevyAndTaxAndTheYearOfDynamicPrices)
{
    Environment.Tariff.newest().Prices.Mode = Simple;
    Environment.Tariff.newest().Prices.SimpleRate = 0.2;
    Environment.Tariff.newest().Prices.Charges = {0.5, 0.05, 10.0};
    EXPECT_NEAR(AlwaysOnYearlyCost(0.1, Environment.Tariff, Gw, T("1")), 240.9, 1e-9); // 876 × (0.2 + 0.05) × 1.1

    Environment.Tariff.newest().Prices.Charges = {};
    Environment.Tariff.newest().Prices.Mode = Dynamic;
    Environment.Tariff.newest().Prices.DynamicBaseRate = 0.1;
    EXPECT_NEAR(AlwaysOnYearlyCost(0.1, Environment.Tariff, Gw, T("1")), 87.6,
                1e-9); // no price imported: the base rate
    QList<TDynamicPrice> day;
    for (int h = 0; h < 24; ++h)
        day << TDynamicPrice{MakeDateTime(2011, 3, 1, h), 60, 0.3};
    StoreDynamicPrices(Gw, day);
    // One day at 0.3 and 364 at 0.1: 876 × (0.3 + 364 × 0.1) / 365 = 2.4 × 36.7 = 88.08.
    EXPECT_NEAR(AlwaysOnYearlyCost(0.1, Environment.Tariff, Gw, T("1")), 88.08, 1e-9);
}

} // namespace
} // namespace korvex
