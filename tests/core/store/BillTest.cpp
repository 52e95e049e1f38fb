// Bills of the tariff structures households have, each line worked out by hand, and
// the re-pricing of stored rows from a day.
#include "core/store/Bill.h"
#include "StoreFixture.h"
#include "core/common/Clock.h"
#include "core/common/Errors.h"
#include "core/store/DynamicPriceTable.h"
#include "core/store/Ingestion.h"
#include "core/store/PeriodQueries.h"
#include "core/store/Repricing.h"
#include "core/store/RollUp.h"
#include "core/tariff/TariffRules.h"
#include "core/tariff/TariffVersions.h"
#include <functional>

namespace korvex::test {
namespace {

struct Line {
    const char* name;
    double quantity;
    double unitPrice;
    double amount;
};

// Hour rows of a meter, each of the energy given, and the day rows they add up to.
class Meter {
public:
    explicit Meter(const char* id, int type = 1) : m_id(id), m_type(type) {}

    Meter& hours(const QDate& day, const QList<int>& hours, double energy) { return hours2(day, hours, energy, 0.0); }
    // A day that holds extra energy its hours do not: a break in the hours.
    Meter& hours2(const QDate& day, const QList<int>& hours, double energy, double extra)
    {
        for (int h : hours) {
            TCollectData r = row(QDateTime(day, QTime(h, 0), Qt::UTC), energy);
            m_hours << r;
        }
        m_days << row(QDateTime(day, QTime(0, 0), Qt::UTC), energy * hours.size() + extra);
        return *this;
    }
    void store() const
    {
        InsertRows(TStoreTable::HourData, m_hours);
        InsertRows(TStoreTable::DayData, m_days);
    }

private:
    TCollectData row(const QDateTime& at, double energy)
    {
        m_reading += energy;
        return Row({.meter = m_id,
                    .time = DateTimeToText(at).toLatin1().constData(),
                    .power = energy,
                    .sumEnergy = m_reading,
                    .energy = energy,
                    .type = m_type});
    }
    const char* m_id;
    int m_type;
    double m_reading = 1000.0;
    QList<TCollectData> m_hours, m_days;
};

QDate D(int y, int m, int d)
{
    return QDate(y, m, d);
}

// Minute rows of meter 1 from the minute given, each of the energy given.
void StoreMinutes(const QDateTime& from, int count, double each)
{
    QList<TCollectData> minutes;
    for (int m = 0; m < count; ++m) {
        const QByteArray at = DateTimeToText(from.addSecs(60 * m)).toLatin1();
        minutes << Row(
            {.meter = "1", .time = at.constData(), .power = each * 60, .sumEnergy = 5000 + m * each, .energy = each});
    }
    InsertRows(TStoreTable::MinuteData, minutes);
}

TTariffPrices Flat(double rate)
{
    TTariffPrices p;
    p.SimpleRate = rate;
    return p;
}

TTariffPrices Tiers(QList<double> thresholds, QList<double> rates)
{
    TTariffPrices p;
    p.Mode = Tiered;
    p.TierCount = int(rates.size());
    for (int k = 0; k < rates.size(); ++k)
        p.TieredRates[size_t(k)] = rates[k];
    for (int k = 0; k < thresholds.size(); ++k)
        p.TieredThresholds[size_t(k)] = thresholds[k];
    return p;
}

struct Rate {
    const char* name;
    double cost;
    int from, to; // hours; 24 is midnight
    bool weekdays = true, weekend = true;
};
TTariffPrices TimeOfUseRates(QList<Rate> rates)
{
    TTariffPrices p;
    p.Mode = TimeOfUse;
    p.RateCount = int(rates.size());
    for (int n = 0; n < rates.size(); ++n) {
        TTariffRateRecord& r = p.Rates[size_t(n)];
        r.Name = QString::fromLatin1(rates[n].name);
        r.Cost = rates[n].cost;
        r.StartTime = MakeDateTime(2011, 4, 23, rates[n].from, 0);
        r.EndTime = MakeDateTime(2011, 4, 23, rates[n].to % 24, 0);
        r.Mon = r.Tue = r.Wed = r.Thu = r.Fri = rates[n].weekdays;
        r.Sat = r.Sun = rates[n].weekend;
    }
    return p;
}

TTariff One(const TTariffPrices& p)
{
    TTariff t;
    t.Versions = {{QDate(), p}};
    return t;
}

TTariffPrices WithCharges(TTariffPrices p, double standing, double levy, double tax)
{
    p.Charges = {standing, levy, tax};
    return p;
}

class BillTest : public StoreTest {
protected:
    void expectBill(const TBill& bill, const std::vector<Line>& lines, double total)
    {
        ASSERT_EQ(bill.Lines.size(), qsizetype(lines.size()));
        for (size_t i = 0; i < lines.size(); ++i) {
            const TBillLine& got = bill.Lines[qsizetype(i)];
            SCOPED_TRACE(lines[i].name);
            EXPECT_EQ(got.Line.toStdString(), lines[i].name);
            EXPECT_NEAR(got.Quantity, lines[i].quantity, 0.0005);
            EXPECT_NEAR(got.UnitPrice, lines[i].unitPrice, 0.00005);
            EXPECT_NEAR(got.Amount, lines[i].amount, 0.01);
        }
        EXPECT_NEAR(bill.Total, total, 0.01);
    }
};

TEST_F(BillTest, EveryTariffStructureBillsWhatTheHandFigureSays)
{
    // 2025-03-01 is a Saturday; 2025-12-25 a Thursday.
    struct Case {
        const char* what;
        std::function<TTariff()> setUp; // stores the rows, gives the tariff
        QDate from, to;
        std::vector<Line> lines;
        double total;
        int daysWithoutUse = 0;
    };
    const std::vector<Case> cases = {
        {"flat + standing + VAT",
         [] {
             Meter m("1");
             for (int d = 1; d <= 3; ++d)
                 m.hours(D(2025, 3, d), {8, 9, 10, 11, 12, 13, 14, 15, 16, 17}, 1.0);
             m.store();
             return One(WithCharges(Flat(0.25), 0.50, 0, 5));
         },
         D(2025, 3, 1),
         D(2025, 3, 3),
         {{"Energy", 30, 0.25, 7.50}, {"Standing charge", 3, 0.50, 1.50}, {"Tax 5%", 9.00, 0.05, 0.45}},
         9.45},
        {"monthly tiers, 2 bands, crossed within the second day",
         [] {
             Meter("1")
                 .hours(D(2025, 3, 1), {1, 2, 3, 4, 5, 6}, 10)
                 .hours(D(2025, 3, 2), {1, 2, 3, 4, 5, 6}, 10)
                 .store();
             return One(Tiers({100}, {0.10, 0.20}));
         },
         D(2025, 3, 1),
         D(2025, 3, 2),
         {{"Energy band 1", 100, 0.10, 10.00}, {"Energy band 2", 20, 0.20, 4.00}},
         14.00},
        {"monthly tiers, 3 bands, one crossed within an hour",
         [] {
             Meter("1").hours(D(2025, 3, 4), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 12.5).store();
             return One(Tiers({50, 80}, {0.10, 0.15, 0.30}));
         },
         D(2025, 3, 4),
         D(2025, 3, 4),
         {{"Energy band 1", 50, 0.10, 5.00}, {"Energy band 2", 30, 0.15, 4.50}, {"Energy band 3", 45, 0.30, 13.50}},
         23.00},
        {"monthly tiers, 4 bands in a day, and a levy",
         [] {
             Meter("1").hours(D(2025, 3, 4), {10, 11, 12, 13, 14, 15, 16}, 6).store();
             return One(WithCharges(Tiers({10, 20, 30}, {0.1, 0.2, 0.3, 0.4}), 0, 0.02, 0));
         },
         D(2025, 3, 4),
         D(2025, 3, 4),
         {{"Energy band 1", 10, 0.1, 1.00},
          {"Energy band 2", 10, 0.2, 2.00},
          {"Energy band 3", 10, 0.3, 3.00},
          {"Energy band 4", 12, 0.4, 4.80},
          {"Levy", 42, 0.02, 0.84}},
         11.64},
        {"daily tiers: each day starts at band 1",
         [] {
             Meter("1").hours(D(2025, 3, 4), {1, 2, 3, 4, 5}, 10).hours(D(2025, 3, 5), {1, 2, 3}, 10).store();
             TTariffPrices p = Tiers({40}, {0.10, 0.25});
             p.TierPeriod = TiersPerDay;
             return One(p);
         },
         D(2025, 3, 4),
         D(2025, 3, 5),
         {{"Energy band 1", 70, 0.10, 7.00}, {"Energy band 2", 10, 0.25, 2.50}},
         9.50},
        {"time of use: a night slice to midnight, a weekend rate",
         [] {
             // Friday 7 and Saturday 8 March.
             Meter("1").hours(D(2025, 3, 7), {10, 21, 22, 23}, 1).hours(D(2025, 3, 8), {10, 21, 22, 23}, 1).store();
             return One(
                 TimeOfUseRates({{"Day", 0.30, 0, 0}, {"Night", 0.10, 22, 24}, {"Weekend", 0.20, 8, 22, false, true}}));
         },
         D(2025, 3, 7),
         D(2025, 3, 8),
         {{"Energy Day", 2, 0.30, 0.60}, {"Energy Night", 4, 0.10, 0.40}, {"Energy Weekend", 2, 0.20, 0.40}},
         1.40},
        {"time of use: a Thursday holiday takes Sunday's slices",
         [] {
             Meter("1").hours(D(2025, 12, 24), {12}, 2).hours(D(2025, 12, 25), {12}, 2).store();
             TTariff t = One(TimeOfUseRates({{"Off-peak", 0.10, 0, 0}, {"Peak", 0.40, 7, 19, true, false}}));
             t.Calendar.Holidays = {D(2025, 12, 25)};
             return t;
         },
         D(2025, 12, 24),
         D(2025, 12, 25),
         {{"Energy Off-peak", 2, 0.10, 0.20}, {"Energy Peak", 2, 0.40, 0.80}},
         1.00},
        {"time of use from half past: an hour a slice starts in is split by its minutes",
         [] {
             // Tuesday 4 March. The 00:00 hour's minute rows: 0.02 a minute to 00:30, then
             // 0.08; the 07:00 hour has none, so its 1.2 kWh are spread evenly.
             Meter("1")
                 .hours(D(2025, 3, 4), {0}, 3)
                 .hours(D(2025, 3, 4), {7}, 1.2)
                 .hours(D(2025, 3, 4), {12}, 2)
                 .store();
             StoreMinutes(QDateTime(D(2025, 3, 4), QTime(0, 0), Qt::UTC), 30, 0.02);
             StoreMinutes(QDateTime(D(2025, 3, 4), QTime(0, 30), Qt::UTC), 30, 0.08);
             TTariffPrices p = TimeOfUseRates({{"Day", 0.30, 0, 0}, {"Night", 0.10, 0, 7}});
             p.Rates[1].StartTime = MakeDateTime(2011, 4, 23, 0, 30);
             p.Rates[1].EndTime = MakeDateTime(2011, 4, 23, 7, 30);
             return One(p);
         },
         D(2025, 3, 4),
         D(2025, 3, 4),
         // Day 0.6 + 0.6 + 2, Night 2.4 + 0.6.
         {{"Energy Day", 3.2, 0.30, 0.96}, {"Energy Night", 3.0, 0.10, 0.30}},
         1.26},
        {"a break: what only the day row holds is priced at the base rate",
         [] {
             Meter("1").hours2(D(2025, 3, 4), {8}, 4, 6).store();
             return One(TimeOfUseRates({{"Off-peak", 0.10, 0, 0}, {"Peak", 0.40, 7, 19}}));
         },
         D(2025, 3, 4),
         D(2025, 3, 4),
         {{"Energy Off-peak", 6, 0.10, 0.60}, {"Energy Peak", 4, 0.40, 1.60}},
         2.20},
        {"a new version mid-cycle",
         [] {
             Meter m("1");
             for (int d = 1; d <= 4; ++d)
                 m.hours(D(2025, 4, d), {8, 9, 10, 11, 12}, 1);
             m.store();
             TTariff t;
             t.Versions = {{QDate(), WithCharges(Flat(0.20), 0.40, 0, 0)},
                           {D(2025, 4, 3), WithCharges(Flat(0.30), 0.50, 0, 0)}};
             return t;
         },
         D(2025, 4, 1),
         D(2025, 4, 4),
         {{"Energy (2025-04-01 to 2025-04-02)", 10, 0.20, 2.00},
          {"Standing charge (2025-04-01 to 2025-04-02)", 2, 0.40, 0.80},
          {"Energy (2025-04-03 to 2025-04-04)", 10, 0.30, 3.00},
          {"Standing charge (2025-04-03 to 2025-04-04)", 2, 0.50, 1.00}},
         6.80},
        {"a billing cycle from the 15th under monthly tiers",
         [] {
             // 10 January is before the cycle but counts toward January's tiers; 15
             // February is the next cycle's.
             Meter("1")
                 .hours(D(2025, 1, 10), {1, 2, 3, 4, 5, 6, 7, 8}, 10)
                 .hours(D(2025, 1, 20), {1, 2, 3, 4}, 10)
                 .hours(D(2025, 2, 5), {1, 2, 3}, 10)
                 .hours(D(2025, 2, 15), {1}, 10)
                 .store();
             return One(WithCharges(Tiers({100}, {0.1, 0.2}), 0.25, 0, 0));
         },
         D(2025, 1, 15),
         D(2025, 2, 14),
         {{"Energy band 1", 50, 0.1, 5.00}, {"Energy band 2", 20, 0.2, 4.00}, {"Standing charge", 31, 0.25, 7.75}},
         16.75,
         29}, // use stored on 20 January and 5 February only
        {"the day the clocks go forward: 23 hour rows, one standing charge",
         [] {
             Meter("1")
                 .hours(D(2025, 3, 30),
                        {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}, 1)
                 .store();
             return One(WithCharges(TimeOfUseRates({{"Day", 0.30, 0, 0}, {"Night", 0.10, 0, 7}}), 0.60, 0, 0));
         },
         D(2025, 3, 30),
         D(2025, 3, 30),
         {{"Energy Day", 17, 0.30, 5.10}, {"Energy Night", 6, 0.10, 0.60}, {"Standing charge", 1, 0.60, 0.60}},
         6.30},
        {"the day the clocks go back: 01:00 holds both its hours",
         [] {
             Meter("1")
                 .hours(D(2025, 10, 26),
                        {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}, 1)
                 .store();
             // The repeated hour's row holds 2 kWh, and the day the 25.
             InsertRow(TStoreTable::HourData,
                       Row({.meter = "1", .time = "2025-10-26 01:00:00", .power = 2, .sumEnergy = 2000, .energy = 2}));
             InsertRow(
                 TStoreTable::DayData,
                 Row({.meter = "1", .time = "2025-10-26 00:00:00", .power = 25, .sumEnergy = 2000, .energy = 25}));
             return One(WithCharges(TimeOfUseRates({{"Day", 0.30, 0, 0}, {"Night", 0.10, 0, 7}}), 0.60, 0, 0));
         },
         D(2025, 10, 26),
         D(2025, 10, 26),
         {{"Energy Day", 17, 0.30, 5.10}, {"Energy Night", 8, 0.10, 0.80}, {"Standing charge", 1, 0.60, 0.60}},
         6.50},
        {"dynamic half-hour prices, one negative, then the base rate",
         [] {
             Meter("1").hours(D(2025, 5, 1), {12}, 2).store();
             InsertRow(TStoreTable::HourData,
                       Row({.meter = "1", .time = "2025-05-01 13:00:00", .power = 4, .sumEnergy = 1006, .energy = 4}));
             InsertRow(TStoreTable::HourData,
                       Row({.meter = "1", .time = "2025-05-01 14:00:00", .power = 3, .sumEnergy = 1009, .energy = 3}));
             InsertRow(TStoreTable::DayData,
                       Row({.meter = "1", .time = "2025-05-01 00:00:00", .power = 9, .sumEnergy = 1009, .energy = 9}));
             StoreDynamicPrices(Gw, {{MakeDateTime(2025, 5, 1, 12, 0), 30, 0.20},
                                     {MakeDateTime(2025, 5, 1, 12, 30), 30, -0.10},
                                     {MakeDateTime(2025, 5, 1, 13, 0), 30, 0.30},
                                     {MakeDateTime(2025, 5, 1, 13, 30), 30, 0.10}});
             TTariffPrices p;
             p.Mode = Dynamic;
             p.DynamicBaseRate = 0.25;
             return One(p);
         },
         D(2025, 5, 1),
         D(2025, 5, 1),
         // 12:00 1 × 0.20 + 1 × −0.10, 13:00 2 × 0.30 + 2 × 0.10: 0.90 for 6 kWh.
         {{"Energy at imported prices", 6, 0.15, 0.90}, {"Energy at the base rate", 3, 0.25, 0.75}},
         1.65},
        {"dynamic half-hour prices over an hour whose minutes are stored",
         [] {
             // 1.5 kWh from 18:00 at 0.40, 0.6 kWh from 18:30 at -0.05: 0.60 - 0.03.
             Meter("1").hours(D(2025, 5, 2), {18}, 2.1).store();
             StoreMinutes(QDateTime(D(2025, 5, 2), QTime(18, 0), Qt::UTC), 30, 0.05);
             StoreMinutes(QDateTime(D(2025, 5, 2), QTime(18, 30), Qt::UTC), 30, 0.02);
             StoreDynamicPrices(
                 Gw, {{MakeDateTime(2025, 5, 2, 18, 0), 30, 0.40}, {MakeDateTime(2025, 5, 2, 18, 30), 30, -0.05}});
             TTariffPrices p;
             p.Mode = Dynamic;
             p.DynamicBaseRate = 0.25;
             return One(p);
         },
         D(2025, 5, 2),
         D(2025, 5, 2),
         {{"Energy at imported prices", 2.1, 0.27143, 0.57}},
         0.57},
        {"a solar meter's feed-in, untaxed",
         [] {
             WriteNetwork(GatewayKeySection(Gw), QStringLiteral("Met2_LoadOrGenerationType"), QStringLiteral("Solar"));
             Meter("1").hours(D(2025, 6, 1), {9, 10, 11, 12, 13}, 2).store();
             Meter("2", -1).hours(D(2025, 6, 1), {11, 12}, 2).store();
             TTariffPrices p = WithCharges(Flat(0.30), 0, 0, 20);
             p.SolarFee = 0.08;
             return One(p);
         },
         D(2025, 6, 1),
         D(2025, 6, 1),
         {{"Energy", 10, 0.30, 3.00}, {"Tax 20%", 3.00, 0.20, 0.60}, {"Feed-in Solar", 4, -0.08, -0.32}},
         3.28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReleaseDatabaseConnections();
        QFile::remove(dbPath());
        const TTariff tariff = c.setUp();
        const TBill bill = ComputeBill(tariff, Gw, c.from, c.to);
        expectBill(bill, c.lines, c.total);
        EXPECT_EQ(bill.DaysWithoutUse, c.daysWithoutUse);
    }
}

TEST_F(BillTest, ALineBeyondAnyAmountIsRefusedNotBilled)
{
    // A rate typed as 1e308: 2 kWh cost more than a double holds.
    Meter("1").hours(D(2025, 3, 1), {8, 9}, 1).store();
    try {
        ComputeBill(One(Flat(1e308)), Gw, D(2025, 3, 1), D(2025, 3, 1));
        ADD_FAILURE() << "billed";
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.message().toStdString(),
                  "the bill's line Energy (2.000 kWh at 1e+308) comes to no amount: a price or an energy is past any "
                  "figure");
    }
}

// Stored as a flat 0.20 tariff priced them: 2 kWh at noon on 27 February and on 1 … 4
// March, the days, the two months and the year.
class RepriceTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        LoadEnvironment();
        Environment.GatewayId = Gw;
        Environment.Tariff.newest().Prices.SimpleRate = 0.20;
        QList<TCollectData> hours, days;
        double reading = 100;
        for (const QDate& day : {D(2025, 2, 27), D(2025, 3, 1), D(2025, 3, 2), D(2025, 3, 3), D(2025, 3, 4)}) {
            reading += 2;
            const QByteArray text = DateTimeToText(QDateTime(day, QTime(12, 0), Qt::UTC)).toLatin1();
            hours << Row(
                {.meter = "1", .time = text.constData(), .power = 2, .sumEnergy = reading, .energy = 2, .cost = 0.40});
            days << Row({.meter = "1",
                         .time = (text.left(10) + " 00:00:00").constData(),
                         .power = 2,
                         .sumEnergy = reading,
                         .energy = 2,
                         .cost = 0.40});
        }
        InsertRows(TStoreTable::HourData, hours);
        InsertRows(TStoreTable::DayData, days);
        InsertRows(TStoreTable::MonthData, {Row({.meter = "1",
                                                 .time = "2025-02-01 00:00:00",
                                                 .power = 2,
                                                 .sumEnergy = 102,
                                                 .energy = 2,
                                                 .cost = 0.40}),
                                            Row({.meter = "1",
                                                 .time = "2025-03-01 00:00:00",
                                                 .power = 8,
                                                 .sumEnergy = 110,
                                                 .energy = 8,
                                                 .cost = 1.60})});
        InsertRow(TStoreTable::YearData, Row({.meter = "1",
                                              .time = "2025-01-01 00:00:00",
                                              .power = 10,
                                              .sumEnergy = 110,
                                              .energy = 10,
                                              .cost = 2.00}));
        RollUpWeeks(Gw, T("1"));
    }

    QMap<QString, double> costs(TStoreTable table) const
    {
        QMap<QString, double> byTime;
        for (const TCollectData& r : stored(table))
            byTime.insert(r.CollectTime, r.Cost.value_or(-1));
        return byTime;
    }
};

TEST_F(RepriceTest, AVersionForAPastDayChangesNothingUntilTheRowsFromItAreRepriced)
{
    const TStoreTable tables[] = {TStoreTable::HourData, TStoreTable::DayData, TStoreTable::WeekData,
                                  TStoreTable::MonthData, TStoreTable::YearData};
    std::map<TStoreTable, QMap<QString, double>> before;
    for (TStoreTable table : tables)
        before[table] = costs(table);

    // 0.50 from 3 March, saved as the tariff screen saves a version.
    StartTariffVersion(D(2025, 3, 3));
    Environment.Tariff.newest().Prices.SimpleRate = 0.50;
    for (TStoreTable table : tables)
        EXPECT_EQ(costs(table), before[table]) << TableName(table);

    // The hours and days of 3 and 4 March, the month and the year that hold them.
    EXPECT_EQ(RepriceFrom(CurrentTariff(), Gw, D(2025, 3, 3)), 6);
    const QMap<QString, double> hours{{T("2025-02-27 12:00:00"), 0.40},
                                      {T("2025-03-01 12:00:00"), 0.40},
                                      {T("2025-03-02 12:00:00"), 0.40},
                                      {T("2025-03-03 12:00:00"), 1.00},
                                      {T("2025-03-04 12:00:00"), 1.00}};
    EXPECT_EQ(costs(TStoreTable::HourData), hours);
    QMap<QString, double> days;
    for (auto it = hours.begin(); it != hours.end(); ++it)
        days.insert(it.key().left(10) + T(" 00:00:00"), it.value());
    EXPECT_EQ(costs(TStoreTable::DayData), days);
    // Weeks run from Sunday: 23 February … 1 March keeps its 0.80, 2 … 8 March adds up 2.40.
    EXPECT_EQ(costs(TStoreTable::WeekData),
              (QMap<QString, double>{{T("2025-02-23 00:00:00"), 0.80}, {T("2025-03-02 00:00:00"), 2.40}}));
    EXPECT_EQ(costs(TStoreTable::MonthData),
              (QMap<QString, double>{{T("2025-02-01 00:00:00"), 0.40}, {T("2025-03-01 00:00:00"), 2.80}}));
    EXPECT_EQ(costs(TStoreTable::YearData), (QMap<QString, double>{{T("2025-01-01 00:00:00"), 3.20}}));

    // Done again it finds nothing left to change.
    EXPECT_EQ(RepriceFrom(CurrentTariff(), Gw, D(2025, 3, 3)), 0);
}

} // namespace
} // namespace korvex::test
