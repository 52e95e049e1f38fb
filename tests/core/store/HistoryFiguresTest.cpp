// What a fresh database holds after a first run that brings the gateway's history:
// the oldest rows invent no energy, time-of-use history is priced, and a coarse
// reading never makes a second row of one period.
#include "StoreFixture.h"
#include "core/store/Ingestion.h"
#include "core/store/RollUp.h"
#include "core/tariff/TariffRules.h"
#include <functional>

namespace korvex {
namespace {

using test::Figures;
using test::Gw;
using test::StoreTest;
using test::Value;

const QString M1 = QStringLiteral("1");
const QDateTime ReadingStart = MakeDateTime(2005, 1, 1);

// The meter reads 1000 kWh on 2005-01-01 and gains 0.5 kWh an hour.
double ReadingAt(const QDateTime& t)
{
    return 1000 + ReadingStart.secsTo(t) / 3600.0 * 0.5;
}

double EnergyBetween(const QDateTime& from, const QDateTime& to)
{
    return ReadingAt(to) - ReadingAt(from);
}

using Step = std::function<QDateTime(const QDateTime&)>;

struct Resolution {
    TStoreTable table;
    Step next;
};

const Resolution Seconds{TStoreTable::SecondData, [](const QDateTime& t) { return t.addSecs(30); }};
const Resolution Minutes{TStoreTable::MinuteData, [](const QDateTime& t) { return t.addSecs(60); }};
const Resolution Hours{TStoreTable::HourData, [](const QDateTime& t) { return t.addSecs(3600); }};
const Resolution Days{TStoreTable::DayData, [](const QDateTime& t) { return t.addDays(1); }};
const Resolution Months{TStoreTable::MonthData, [](const QDateTime& t) { return t.addMonths(1); }};
const Resolution Years{TStoreTable::YearData, [](const QDateTime& t) { return t.addYears(1); }};

// Rows as the reply handlers make them from the gateway's records: each at the start of
// its period with the reading at its end, its energy the growth since the row before;
// the first, with nothing stored before it, counts from nothing.
QList<TCollectData> Replies(const Resolution& r, const QDateTime& first, int count)
{
    QList<TCollectData> rows;
    double previous = 0.0;
    for (QDateTime t = first; rows.size() < count; t = r.next(t)) {
        TCollectData row;
        row.ZQ52G_ID = Gw;
        row.ZQ52T_ID = M1;
        row.CollectTime = DateTimeToText(t);
        row.Power = 0.5;
        row.SumEnergy = ReadingAt(r.next(t));
        row.Energy = row.SumEnergy - previous;
        row.Temperature = 20;
        row.Type = 1;
        previous = row.SumEnergy;
        rows.append(row);
    }
    return rows;
}

class HistoryFiguresTest : public StoreTest {
protected:
    // The first run on a fresh database at 2011-03-16 10:30, as the gateway keeps its
    // history: 5 minutes of seconds, 90 minutes, 7 days of hours, 62 days, 24 months, 5 years.
    void firstRunWithHistory()
    {
        StoreSecondRows(Replies(Seconds, MakeDateTime(2011, 3, 16, 10, 25), 10));
        auto minutes = Replies(Minutes, MakeDateTime(2011, 3, 16, 9, 0), 90);
        StoreMinuteRows(CurrentTariff(), minutes);
        auto hours = Replies(Hours, MakeDateTime(2011, 3, 9, 10), 168);
        StoreHourRows(CurrentTariff(), hours);
        auto days = Replies(Days, MakeDateTime(2011, 1, 13), 62);
        StoreDayRows(CurrentTariff(), days);
        auto months = Replies(Months, MakeDateTime(2009, 3, 1), 24);
        StoreMonthRows(CurrentTariff(), months);
        auto years = Replies(Years, MakeDateTime(2006, 1, 1), 5);
        StoreYearRows(CurrentTariff(), years);
        RollUpPeriods(Gw, M1);
        RollUpWeeks(Gw, M1);
    }

    TCollectData storedAt(TStoreTable table, const char* time)
    {
        for (const TCollectData& row : stored(table))
            if (row.CollectTime == QLatin1StringView(time))
                return row;
        ADD_FAILURE() << "no row at " << time;
        return {};
    }
};

TEST_F(HistoryFiguresTest, TheOldestRowsOfEveryTableCarryNoEnergyUnderEveryTariff)
{
    const struct {
        Resolution resolution;
        const char* oldest;
        const char* second;
    } tables[] = {
        {Seconds, "2011-03-16 10:25:00", "2011-03-16 10:25:30"},
        {Minutes, "2011-03-16 09:00:00", "2011-03-16 09:01:00"},
        {Hours, "2011-03-09 10:00:00", "2011-03-09 11:00:00"},
        {Days, "2011-01-13 00:00:00", "2011-01-14 00:00:00"},
        {Months, "2009-03-01 00:00:00", "2009-04-01 00:00:00"},
        {Years, "2006-01-01 00:00:00", "2007-01-01 00:00:00"},
    };
    for (const quint8 mode : {Simple, Tiered, TimeOfUse}) {
        ReleaseDatabaseConnections();
        QFile::remove(dbPath());
        timeOfUse();
        Environment.Tariff.newest().Prices.Mode = mode;
        Environment.Tariff.newest().Prices.SimpleRate = 0.25;
        Environment.Tariff.newest().Prices.TierCount = 2;
        Environment.Tariff.newest().Prices.TieredThresholds = {100, 0, 0, 0};
        Environment.Tariff.newest().Prices.TieredRates = {0.1, 0.2, 0, 0};
        firstRunWithHistory();
        for (const auto& t : tables) {
            const auto rows = stored(t.resolution.table);
            ASSERT_GE(rows.size(), 2);
            EXPECT_EQ(rows[0].CollectTime, QLatin1StringView(t.oldest));
            EXPECT_EQ((Figures<2>{rows[0].Energy, rows[0].Cost}), (Figures<2>{}))
                << TableName(t.resolution.table) << " mode " << int(mode);
            EXPECT_DOUBLE_EQ(rows[0].SumEnergy, ReadingAt(t.resolution.next(TextToDateTime(rows[0].CollectTime))));
            // The next row counts from the first one's reading: a real period's energy.
            const QDateTime second = TextToDateTime(QLatin1StringView(t.second));
            EXPECT_EQ(rows[1].CollectTime, QLatin1StringView(t.second));
            EXPECT_NEAR(Value(rows[1].Energy), EnergyBetween(second, t.resolution.next(second)), 1e-9)
                << TableName(t.resolution.table);
        }
        // Every week of the 63 days has its row, adding up its days: from the week of 13
        // January, whose first reading measured nothing, to that of 16 March.
        const auto weeks = stored(TStoreTable::WeekData);
        ASSERT_EQ(weeks.size(), 10);
        EXPECT_EQ(weeks.first().CollectTime, QStringLiteral("2011-01-09 00:00:00"));
        EXPECT_NEAR(Value(weeks.first().Energy), EnergyBetween(MakeDateTime(2011, 1, 14), MakeDateTime(2011, 1, 16)),
                    1e-9);
        EXPECT_EQ(weeks.last().CollectTime, QStringLiteral("2011-03-13 00:00:00"));
        EXPECT_NEAR(Value(weeks.last().Energy),
                    EnergyBetween(MakeDateTime(2011, 3, 13), MakeDateTime(2011, 3, 16, 10, 30)), 1e-9);
    }
}

TEST_F(HistoryFiguresTest, TimeOfUseHistoryAddsTheFinerCostsAndPricesTheRestAtTheBaseRate)
{
    timeOfUse();
    firstRunWithHistory();
    const double day = 12; // kWh a day
    const struct {
        TStoreTable table;
        const char* time;
        double cost;
    } cases[] = {
        // All 24 hours stored: their costs, two of them at rate 2.
        {TStoreTable::DayData, "2011-03-10 00:00:00", 22 * 0.5 * 0.1 + 2 * 0.5 * 0.5},
        // Hours from 10:00 on, the first without energy: 13 hours priced, 11 hours' energy at the base rate.
        {TStoreTable::DayData, "2011-03-09 00:00:00", 13 * 0.5 * 0.1 + 11 * 0.5 * 0.1},
        // No hours: all at the base rate.
        {TStoreTable::DayData, "2011-01-14 00:00:00", day * 0.1},
        {TStoreTable::DayData, "2011-03-08 00:00:00", day * 0.1},
        // February: every day stored, none with hours.
        {TStoreTable::MonthData, "2011-02-01 00:00:00", 28 * day * 0.1},
        // January from the 14th: 18 day rows, 13 days' energy at the base rate.
        {TStoreTable::MonthData, "2011-01-01 00:00:00", 18 * day * 0.1 + 13 * day * 0.1},
        {TStoreTable::MonthData, "2010-06-01 00:00:00", 30 * day * 0.1},
        // 2010: its twelve months; 2008: none.
        {TStoreTable::YearData, "2010-01-01 00:00:00", 365 * day * 0.1},
        {TStoreTable::YearData, "2008-01-01 00:00:00", 366 * day * 0.1},
    };
    for (const auto& c : cases) {
        const TCollectData row = storedAt(c.table, c.time);
        EXPECT_NEAR(Value(row.Cost), c.cost, 1e-4) << TableName(c.table) << " " << c.time;
    }
}

TEST_F(HistoryFiguresTest, ACoarseReadingNewerThanTheNewestMinuteLeavesOneRowOfItsPeriod)
{
    timeOfUse();
    auto minutes = Replies(Minutes, MakeDateTime(2011, 3, 16, 10, 0), 30);
    StoreMinuteRows(CurrentTariff(), minutes);
    RollUpPeriods(Gw, M1);
    // The next run brings no minutes, but the hours 09:00 (the first hour reading), 10:00 and 11:00.
    auto hours = Replies(Hours, MakeDateTime(2011, 3, 16, 9), 3);
    StoreHourRows(CurrentTariff(), hours);
    RollUpPeriods(Gw, M1);

    const auto rows = stored(TStoreTable::HourData);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1].CollectTime, QStringLiteral("2011-03-16 10:00:00"));
    // The gateway's reading of the whole hour stays; the half hour of minutes does not replace it.
    EXPECT_DOUBLE_EQ(rows[1].SumEnergy, ReadingAt(MakeDateTime(2011, 3, 16, 11)));
    EXPECT_NEAR(Value(rows[1].Energy), 0.5, 1e-9);
    EXPECT_EQ(rows[2].CollectTime, QStringLiteral("2011-03-16 11:00:00"));
    const auto days = stored(TStoreTable::DayData);
    ASSERT_EQ(days.size(), 1);
    EXPECT_EQ(rows[0].Cost, std::nullopt);
    EXPECT_NEAR(Value(days[0].Cost), Value(rows[1].Cost) + Value(rows[2].Cost), 1e-3); // each hour counted once
}

} // namespace
} // namespace korvex
