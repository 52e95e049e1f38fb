// Stored rows priced with a tariff passed in: daily tiers, imported prices, holidays
// and versions by date, and the imported prices a file leaves in the store.
#include "StoreFixture.h"
#include "core/common/Clock.h"
#include "core/store/DynamicPriceTable.h"
#include "core/store/Ingestion.h"
#include "core/store/Pricing.h"

namespace korvex::test {
namespace {

// Prices small lists of rows with tariffs built in the tests and compares the costs with figures
// worked out by hand. One makes a price set the only version of a tariff, without a start date, so
// that it holds on any day. PriceRows fills in the costs of the list it is given, and ExpectCosts
// reads them back through Costs. Tiers and imported prices also depend on what the fixture's
// temporary store holds, so those tests write there first. The last test checks only which
// imported prices the store keeps.
TTariff One(const TTariffPrices& p)
{
    TTariff t;
    t.Versions = {{QDate(), p}};
    return t;
}

// A cost that is not known becomes -1. Row starts a cost at 0, and no figure expected here is 0 or
// -1, so a row left unpriced fails either way.
QList<double> Costs(const QList<TCollectData>& rows)
{
    QList<double> costs;
    for (const TCollectData& r : rows)
        costs << r.Cost.value_or(-1);
    return costs;
}

void ExpectCosts(const QList<TCollectData>& rows, const QList<double>& expected)
{
    const QList<double> got = Costs(rows);
    ASSERT_EQ(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], expected[i], 1e-9) << rows[i].CollectTime.toStdString();
}

using TariffPricing = StoreTest;

// Both periods give the same first two costs, since 4 March runs from 0 to 50 kWh either way. The
// third row tells them apart: by day it runs from 0 to 30 and stays in band 1, by month from 50 to
// 80, wholly in band 2.
TEST_F(TariffPricing, DailyTiersStartEachDayAtTheFirstBandWhereMonthlyOnesRunOn)
{
    // The reading 1000 at 4 March 00:00; 30, 20 and then 30 kWh the next day. Band 1
    // is 0.10 up to 40 kWh, band 2 0.25.
    InsertRow(TStoreTable::HourData,
              Row({.meter = "1", .time = "2025-03-03 23:00:00", .power = 1, .sumEnergy = 1000, .energy = 1}));
    TTariffPrices p;
    p.Mode = Tiered;
    p.TierCount = 2;
    p.TieredRates = {0.10, 0.25, 0, 0};
    p.TieredThresholds = {40, 0, 0, 0};
    const struct {
        quint8 period;
        QList<double> costs;
    } cases[] = {
        // 30 × 0.10; 10 × 0.10 + 10 × 0.25; then 30 × 0.10 again, or 30 × 0.25 in the month.
        {TiersPerDay, {3.0, 3.5, 3.0}},
        {TiersPerMonth, {3.0, 3.5, 7.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.period));
        p.TierPeriod = c.period;
        // Built anew for each period, because PriceRows changes the rows it is given.
        QList<TCollectData> rows{
            Row({.meter = "1", .time = "2025-03-04 00:00:00", .power = 30, .sumEnergy = 1030, .energy = 30}),
            Row({.meter = "1", .time = "2025-03-04 01:00:00", .power = 20, .sumEnergy = 1050, .energy = 20}),
            Row({.meter = "1", .time = "2025-03-05 00:00:00", .power = 30, .sumEnergy = 1080, .energy = 30})};
        PriceRows(One(p), TStoreTable::HourData, rows);
        ExpectCosts(rows, c.costs);
    }
}

TEST_F(TariffPricing, ImportedPricesPriceMinutesAndHoursAndTheBaseRateTheRest)
{
    // The tariff carries only the mode and the base rate, so the prices must be in the store,
    // under the gateway that Row gives the rows, before PriceRows runs.
    StoreDynamicPrices(Gw,
                       {{MakeDateTime(2025, 5, 1, 12, 0), 30, 0.20}, {MakeDateTime(2025, 5, 1, 12, 30), 30, -0.10}});
    TTariffPrices p;
    p.Mode = Dynamic;
    p.DynamicBaseRate = 0.25;
    QList<TCollectData> minutes{
        Row({.meter = "1", .time = "2025-05-01 12:10:00", .power = 0.1, .sumEnergy = 1000.1, .energy = 0.1}),
        Row({.meter = "1", .time = "2025-05-01 12:40:00", .power = 0.1, .sumEnergy = 1000.2, .energy = 0.1}),
        Row({.meter = "1", .time = "2025-05-01 13:00:00", .power = 0.1, .sumEnergy = 1000.3, .energy = 0.1})};
    PriceRows(One(p), TStoreTable::MinuteData, minutes);
    // 13:00 is the end of the last imported step and no longer in it, so the third row costs 0.1 ×
    // 0.25.
    ExpectCosts(minutes, {0.02, -0.01, 0.025});
    // An hour at the average of its minutes' prices: 2 × (0.20 − 0.10) / 2.
    QList<TCollectData> hours{
        Row({.meter = "1", .time = "2025-05-01 12:00:00", .power = 2, .sumEnergy = 1002, .energy = 2}),
        Row({.meter = "1", .time = "2025-05-01 13:00:00", .power = 3, .sumEnergy = 1005, .energy = 3})};
    PriceRows(One(p), TStoreTable::HourData, hours);
    ExpectCosts(hours, {0.1, 0.75});
}

TEST_F(TariffPricing, ARowTakesItsDaysVersionAndAHolidayItsDayTypesSlices)
{
    // Peak 07:00 – 19:00 on weekdays; 25 December 2025 a Thursday holiday; 0.40 → 0.60
    // from 26 December.
    TTariffPrices p;
    p.Mode = TimeOfUse;
    p.RateCount = 2;
    p.Rates[0].Cost = 0.10;
    p.Rates[1].Cost = 0.40;
    p.Rates[1].StartTime = MakeDateTime(2011, 4, 23, 7, 0);
    p.Rates[1].EndTime = MakeDateTime(2011, 4, 23, 19, 0);
    p.Rates[1].Sat = p.Rates[1].Sun = false;
    TTariff tariff = One(p);
    // The tariff already holds its own copy of p, so this change reaches only the version added
    // next.
    p.Rates[1].Cost = 0.60;
    tariff.Versions << TTariffVersion{QDate(2025, 12, 26), p};
    tariff.Calendar.Holidays = {QDate(2025, 12, 25)};
    QList<TCollectData> hours{
        Row({.meter = "1", .time = "2025-12-24 12:00:00", .power = 2, .sumEnergy = 1002, .energy = 2}),
        Row({.meter = "1", .time = "2025-12-25 12:00:00", .power = 2, .sumEnergy = 1004, .energy = 2}),
        Row({.meter = "1", .time = "2025-12-26 12:00:00", .power = 2, .sumEnergy = 1006, .energy = 2}),
        Row({.meter = "1", .time = "2025-12-26 20:00:00", .power = 2, .sumEnergy = 1008, .energy = 2})};
    PriceRows(tariff, TStoreTable::HourData, hours);
    // The holiday costs 2 × 0.10 because a Sunday has no peak; the last row is on a Friday but
    // after 19:00.
    ExpectCosts(hours, {0.8, 0.2, 1.2, 0.2});
}

// An import clears the prices that start within its span, not just one with the same start: the
// hour from 00:00 also removes the half hour at 00:30, which would otherwise overlap it.
TEST_F(TariffPricing, AnImportReplacesThePricesOfItsSpanAndNoOthers)
{
    const auto at = [](int h, int m) { return MakeDateTime(2025, 5, 1, h, m); };
    StoreDynamicPrices(Gw, {{at(0, 0), 30, 0.1}, {at(0, 30), 30, 0.2}, {at(1, 0), 30, 0.3}, {at(1, 30), 30, 0.4}});
    // An hour's price over the first hour, then the same half hours again.
    StoreDynamicPrices(Gw, {{at(0, 0), 60, 0.5}});
    StoreDynamicPrices(Gw, {{at(1, 0), 30, 0.35}, {at(1, 30), 30, 0.45}});
    const QList<TDynamicPrice> held = ReadDynamicPrices(Gw, at(0, 0), at(2, 0)).prices();
    ASSERT_EQ(held.size(), 3);
    const struct {
        QDateTime start;
        int minutes;
        double price;
    } expected[] = {{at(0, 0), 60, 0.5}, {at(1, 0), 30, 0.35}, {at(1, 30), 30, 0.45}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(held[i].Start, expected[i].start);
        EXPECT_EQ(held[i].Minutes, expected[i].minutes);
        EXPECT_DOUBLE_EQ(held[i].Price, expected[i].price);
    }
    const TPriceImport stored = StoredDynamicPrices(Gw);
    EXPECT_EQ(stored.Prices, 3);
    // The start of the last price, not its end at 02:00.
    EXPECT_EQ(stored.Last, at(1, 30));
}

} // namespace
} // namespace korvex::test
