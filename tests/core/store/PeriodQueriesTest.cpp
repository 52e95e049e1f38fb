/*
 * Checks the queries that read metering rows back from the store: newest rows, totals by type, by
 * meter or over all meters, sums over a range, pages of seconds, and temperature and energy
 * figures. Tests insert rows, ask a query about them and compare the answer with figures worked
 * out by hand. Type 1 is load and type -1 generation: queries by type give amounts as stored,
 * while all-meter queries give load minus generation. An unknown figure travels as an empty
 * optional, which is not the same as 0. Where an answer depends on today, the clock is set before
 * the query runs.
 */
#include "core/store/PeriodQueries.h"
#include "StoreFixture.h"
#include "core/store/Ingestion.h"
#include "core/store/SecondsPages.h"
#include "core/store/SingleValues.h"
#include <functional>
#include <limits>

namespace korvex {
namespace {

using test::Figures;
using test::Gw;
using test::Row;
using test::StoreTest;
using test::T;
using test::Times;
using test::Value;

TEST_F(StoreTest, LatestRowOnAnEmptyTableAndLatestHourFallBackToNow)
{
    // Every figure starts with a value, because a record that began empty would pass the checks
    // below even if LatestRow left it untouched.
    TCollectData rec = Row({.meter = "1",
                            .time = "2011-03-16 10:00:00",
                            .power = 1,
                            .sumEnergy = 2,
                            .energy = 3,
                            .temperature = 4,
                            .cost = 5,
                            .type = -1});
    rec.GapMark = -1;
    LatestRow(TStoreTable::MinuteData, Gw, QStringLiteral("1"), rec);
    EXPECT_TRUE(rec.CollectTime.isEmpty());
    // SumEnergy is a plain double and goes back to 0. The other four are optionals and lose their
    // value, so a figure from an earlier call cannot pass for a reading.
    EXPECT_EQ((Figures<5>{rec.Power, rec.SumEnergy, rec.Energy, rec.Temperature, rec.Cost}),
              (Figures<5>{std::nullopt, 0.0, std::nullopt, std::nullopt, std::nullopt}));
    // Type and GapMark keep what the caller put there when no row is found.
    EXPECT_EQ(rec.Type, -1);
    EXPECT_EQ(rec.GapMark, -1);
    EXPECT_EQ(LatestHour(Gw, QString()), Now());
}

TEST_F(StoreTest, LatestRowOfAMeterAndOfAllMeters)
{
    // The meters end at different minutes, meter 1 at 10:15 and meter 2 at 10:16. The newest row
    // of one meter and the newest minute of all meters are therefore different times.
    InsertRows(TStoreTable::MinuteData,
               {Row({.meter = "1", .time = "2011-03-16 10:14:00", .power = 1, .sumEnergy = 10, .energy = 1}),
                Row({.meter = "1", .time = "2011-03-16 10:15:00", .power = 2, .sumEnergy = 11, .energy = 1.5}),
                Row({.meter = "2",
                     .time = "2011-03-16 10:15:00",
                     .power = 3,
                     .sumEnergy = 50,
                     .energy = 0.5,
                     .temperature = 22,
                     .type = -1}),
                Row({.meter = "2",
                     .time = "2011-03-16 10:16:00",
                     .power = 7,
                     .sumEnergy = 51,
                     .energy = 0.25,
                     .temperature = 24,
                     .cost = 0.5,
                     .type = -1})});
    TCollectData rec;
    LatestRow(TStoreTable::MinuteData, Gw, QStringLiteral("1"), rec);
    EXPECT_EQ(rec.CollectTime, QStringLiteral("2011-03-16 10:15:00"));
    EXPECT_DOUBLE_EQ(rec.SumEnergy, 11);
    rec.Type = 5;
    // An empty meter id asks for all meters at the newest minute. Only meter 2 has a row at 10:16,
    // so its 0.25 of type -1 gives -0.25, and meter 1's row of 10:15 is not brought in to complete
    // the total.
    LatestRow(TStoreTable::MinuteData, Gw, QString(), rec);
    EXPECT_EQ(rec.CollectTime, QStringLiteral("2011-03-16 10:16:00"));
    EXPECT_DOUBLE_EQ(Value(rec.Energy), -0.25); // net: generation counts negative
    // The stored 51 is not passed on: the all-meter record has 0 here, so code that needs
    // SumEnergy must ask LatestRow for one meter.
    EXPECT_DOUBLE_EQ(rec.SumEnergy, 0);
    EXPECT_EQ(rec.Type, 5);
    EXPECT_EQ(LatestHour(Gw, QString()), Now()); // no hour rows
    // One hour row ends the fallback to the present: LatestHour now gives that row's own time,
    // although the minute rows reach 10:16.
    InsertRow(TStoreTable::HourData, Row({.meter = "1", .time = "2011-03-16 09:00:00", .power = 1}));
    EXPECT_EQ(LatestHour(Gw, QStringLiteral("1")), MakeDateTime(2011, 3, 16, 9));

    LatestTypedTotals(TStoreTable::MinuteData, Gw, -1, rec);
    EXPECT_EQ(rec.CollectTime, QStringLiteral("2011-03-16 10:16:00"));
    EXPECT_DOUBLE_EQ(Value(rec.Energy), 0.25); // plain sum by type
}

// A row whose figures nobody measured (a meter's first reading) is stored as NULL and
// read back as unknown; a total skips it, and is unknown only when all its parts are.
TEST_F(StoreTest, TotalsSkipUnknownFiguresAndAreUnknownWhenAllAre)
{
    // Builds a row that has a SumEnergy but none of the four measured figures. The temperature
    // handed to Row is only a placeholder, as the next statement clears it along with the others.
    const auto unknown = [](const char* meter, const char* time, double sumEnergy, int type = 1) {
        TCollectData row = Row({.meter = meter, .time = time, .sumEnergy = sumEnergy, .temperature = 0, .type = type});
        row.Power = row.Energy = row.Temperature = row.Cost = std::nullopt;
        return row;
    };
    // AverageDailyEnergy stops at yesterday. With the clock on the 18th, the unknown row of the
    // 17th falls inside its range and shows that such a day is skipped and not averaged in as 0.
    clock.set(MakeDateTime(2011, 3, 18, 9));
    InsertRows(
        TStoreTable::DayData,
        {unknown("1", "2011-03-15 00:00:00", 100),
         Row({.meter = "2",
              .time = "2011-03-15 00:00:00",
              .power = 1,
              .sumEnergy = 50,
              .energy = 2,
              .temperature = 21,
              .cost = 0.5,
              .type = -1}),
         Row({.meter = "1", .time = "2011-03-16 00:00:00", .power = 1, .sumEnergy = 104, .energy = 4, .cost = 1}),
         unknown("1", "2011-03-17 00:00:00", 90), unknown("2", "2011-03-17 00:00:00", 53, -1)});
    // A second, read-only connection looks at the columns themselves. A check through the queries
    // alone could not tell whether the insert or the reading made a figure unknown. The three rows
    // built by the lambda are the ones to be counted.
    SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(db.execAndGet("SELECT count(*) FROM DayData WHERE Energy IS NULL AND Cost IS NULL"
                            " AND Power IS NULL AND Temperature IS NULL")
                  .getInt(),
              3);

    const auto rows =
        PeriodRows(TStoreTable::DayData, Gw, QString(), MakeDateTime(2011, 3, 15), MakeDateTime(2011, 3, 17));
    ASSERT_EQ(rows.size(), 3);
    // The 15th: meter 1 unknown, meter 2 generated 2 kWh at 1 kW, earning 0.5: the net is
    // what meter 2 says, not that plus a 0 for meter 1.
    EXPECT_EQ((Figures<4>{rows[0].Power, rows[0].Energy, rows[0].Temperature, rows[0].Cost}),
              (Figures<4>{-1.0, -2.0, 21.0, -0.5}));
    // Meter 1 alone has a row on the 16th. Its 20 degrees come from Row, which fills in that
    // temperature when a test names none; later averages count on it too.
    EXPECT_EQ((Figures<4>{rows[1].Power, rows[1].Energy, rows[1].Temperature, rows[1].Cost}),
              (Figures<4>{1.0, 4.0, 20.0, 1.0}));
    // The 17th: nothing known of either meter.
    EXPECT_EQ((Figures<4>{rows[2].Power, rows[2].Energy, rows[2].Temperature, rows[2].Cost}), (Figures<4>{}));
    EXPECT_EQ(
        PeriodRows(TStoreTable::DayData, Gw, QStringLiteral("1"), MakeDateTime(2011, 3, 15), MakeDateTime(2011, 3, 15))
            .first()
            .Energy,
        std::nullopt);

    TCollectData latest;
    // Newest goes by time and not by what is known: the 17th is returned without an energy, and
    // the query does not step back to the 4 kWh of the 16th. LatestDayEnergy follows the same
    // rule.
    LatestTypedTotals(TStoreTable::DayData, Gw, 1, latest);
    EXPECT_EQ(latest.CollectTime, QStringLiteral("2011-03-17 00:00:00"));
    EXPECT_EQ(latest.Energy, std::nullopt);
    EXPECT_EQ(LatestDayEnergy(Gw, 1), std::nullopt);
    // The load's days from 1 February to yesterday: only the 16th is known.
    EXPECT_EQ(AverageDailyEnergy(Gw, 1), 4.0);
}

// A load meter and a solar meter on 2011-03-10: the all-meter figures are net in every
// column, load positive and generation negative; the load figures hold the load alone.
TEST_F(StoreTest, AllMeterTotalsAreNetInEveryColumnAndLoadTotalsHoldTheLoad)
{
    // Each table gets a time at which one of its periods begins; 6 March 2011 is the Sunday that
    // starts the week of the 10th. SecondData is not in the list, and SecondsPages checks its
    // netting.
    const struct {
        TStoreTable table;
        const char* time;
    } tables[] = {
        {TStoreTable::MinuteData, "2011-03-10 12:00:00"}, {TStoreTable::HourData, "2011-03-10 12:00:00"},
        {TStoreTable::DayData, "2011-03-10 00:00:00"},    {TStoreTable::WeekData, "2011-03-06 00:00:00"},
        {TStoreTable::MonthData, "2011-03-01 00:00:00"},  {TStoreTable::YearData, "2011-01-01 00:00:00"},
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(TableName(t.table));
        // The bill 3.49, the feed-in earned 6.04.
        InsertRows(
            t.table,
            {Row({.meter = "1", .time = t.time, .power = 0.581, .sumEnergy = 5000, .energy = 13.943, .cost = 3.49}),
             Row({.meter = "2",
                  .time = t.time,
                  .power = 0.252,
                  .sumEnergy = 900,
                  .energy = 6.040,
                  .temperature = 22,
                  .cost = 6.04,
                  .type = -1})});
        const QDateTime at = TextToDateTime(T(t.time));
        const QList<TCollectData> period = PeriodRows(t.table, Gw, QString(), at, at);
        ASSERT_EQ(period.size(), 1);
        const TCollectData latest = LatestNetTotals(t.table, Gw);
        // Three ways to the same net row must agree. QList::value gives a default record when the
        // list is empty, so a query that finds nothing fails the checks instead of reading past
        // the end.
        for (const TCollectData& net : {period[0], latest, NetTotals(t.table, Gw, at, at).value(0)}) {
            EXPECT_EQ(net.CollectTime, T(t.time));
            EXPECT_DOUBLE_EQ(Value(net.Energy), 7.903); // 13.943 − 6.040
            EXPECT_DOUBLE_EQ(Value(net.Power), 0.329);  // was 0.833: 0.581 + 0.252
            EXPECT_DOUBLE_EQ(Value(net.Cost), -2.55);   // was 9.53: 3.49 + 6.04
            // Temperature is averaged and not netted: meter 1 has the 20 degrees Row supplies and
            // meter 2 has 22, so (20 + 22) / 2 = 21.
            EXPECT_DOUBLE_EQ(Value(net.Temperature), 21);
        }
        const TCollectData load = LatestLoadTotals(t.table, Gw);
        EXPECT_EQ((Figures<3>{load.Power, load.Energy, load.Cost}), (Figures<3>{0.581, 13.943, 3.49}));
    }
}

// A sum over a range is taken in the store and rounded once: three days of 0.335 make
// 1.005, whose half cent goes to the even 1.00 although the arithmetic held
// 1.0050000000000001 (1.01 had it been rounded as it stood); 0.345 three times is 1.035,
// whose half goes up to 1.04. Unknown and non-finite parts are left out, and a range
// without rows has none.
TEST_F(StoreTest, SumsOverARangeAreRoundedOnceAfterSumming)
{
    // SQLite can store infinity as a REAL. Unlike NULL it would enter a plain SUM and make the
    // whole total infinite, so it has to be kept out of the sum while its row still counts.
    const double inf = std::numeric_limits<double>::infinity();
    TCollectData unknown = Row({.meter = "1", .time = "2011-03-04 00:00:00"});
    unknown.Energy = unknown.Cost = std::nullopt;
    InsertRows(TStoreTable::DayData,
               {Row({.meter = "1", .time = "2011-03-01 00:00:00", .energy = 1.1, .cost = 0.335}),
                Row({.meter = "1", .time = "2011-03-02 00:00:00", .energy = 1.2, .cost = 0.335}),
                Row({.meter = "1", .time = "2011-03-03 00:00:00", .energy = 1.3, .cost = 0.335}), unknown,
                Row({.meter = "1", .time = "2011-03-05 00:00:00", .energy = inf, .cost = inf}),
                Row({.meter = "2", .time = "2011-03-01 00:00:00", .energy = 2, .cost = 0.345, .type = -1}),
                Row({.meter = "2", .time = "2011-03-02 00:00:00", .energy = 2, .cost = 0.345, .type = -1}),
                Row({.meter = "2", .time = "2011-03-03 00:00:00", .energy = 2, .cost = 0.345, .type = -1})});
    const QDateTime first = MakeDateTime(2011, 3, 1), last = MakeDateTime(2011, 3, 31);
    // rows counts the rows in the range, known the distinct times with a usable energy. Meter 1
    // has five rows but three such days, one row being unknown and one infinite. The net has eight
    // rows and six usable energies, yet known is 3, because both meters report on the same three
    // days.
    struct Case {
        TSumOf of;
        std::optional<double> energy, cost;
        int rows, known;
        const char* what;
    } cases[] = {
        {TSumOf::OfType(1), 3.6, 1.0, 5, 3, "the load: 1.1 + 1.2 + 1.3, 1.005 to even"},
        {TSumOf::OfType(-1), 6.0, 1.04, 3, 3, "the generation: 1.035 up"},
        {TSumOf::OfMeter(T("2")), 6.0, 1.04, 3, 3, "one meter, plainly"},
        {TSumOf::OfNet(), -2.4, -0.03, 8, 3, "all meters netted: 3.6 - 6, 1.005 - 1.035"},
        {TSumOf::OfMeter(T("3")), std::nullopt, std::nullopt, 0, 0, "a meter without rows"},
    };
    // The net case shows the order of steps: 1.005 - 1.035 = -0.03 is subtracted first and rounded
    // afterwards. Subtracting the two rounded costs, 1.00 - 1.04, would give -0.04.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TPeriodSum sum = SumOver(TStoreTable::DayData, Gw, c.of, first, last);
        // Compared exactly and not within a tolerance, so the rounding has to remove whatever
        // binary residue is left from adding decimals such as 1.1, 1.2 and 1.3.
        EXPECT_EQ(sum.Energy, c.energy);
        EXPECT_EQ(sum.Cost, c.cost);
        EXPECT_EQ(sum.Rows, c.rows);
        EXPECT_EQ(sum.KnownEnergyTimes, c.known);
    }
    // Only the unknown row in range: a row, and no figure.
    const TPeriodSum none =
        SumOver(TStoreTable::DayData, Gw, TSumOf::OfType(1), MakeDateTime(2011, 3, 4), MakeDateTime(2011, 3, 4));
    EXPECT_EQ(none.Rows, 1);
    EXPECT_FALSE(none.Energy.has_value());
    EXPECT_FALSE(none.Cost.has_value());
}

TEST_F(StoreTest, PeriodRowsByTable)
{
    InsertRows(TStoreTable::DayData,
               {Row({.meter = "1",
                     .time = "2011-03-15 00:00:00",
                     .power = 1.2345,
                     .sumEnergy = 7,
                     .energy = 2.0005,
                     .temperature = 20.125}),
                Row({.meter = "2",
                     .time = "2011-03-15 00:00:00",
                     .power = 1,
                     .sumEnergy = 9,
                     .temperature = 21,
                     .cost = 0.1,
                     .type = -1}),
                Row({.meter = "1", .time = "2011-03-16 00:00:00", .power = 1, .sumEnergy = 8, .energy = 3}),
                Row({.meter = "1", .time = "2011-03-17 00:00:00", .power = 1, .sumEnergy = 9, .energy = 4}),
                Row({.meter = "2",
                     .time = "2011-03-16 00:00:00",
                     .power = 1,
                     .sumEnergy = 9,
                     .energy = 0.5,
                     .temperature = 21,
                     .type = -1})});
    // Neither bound is a midnight. The lower one lies at the very end of the 15th, later than the
    // 00:00 on that day's row, and still the row is returned: bounds are taken back to the start
    // of their day. The 17th stays out.
    const QDateTime from = MakeDateTime(2011, 3, 15, 23, 59), to = MakeDateTime(2011, 3, 16, 5);
    auto rows = PeriodRows(TStoreTable::DayData, Gw, QStringLiteral("2"), from, to);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_DOUBLE_EQ(Value(rows[1].Energy), -0.5); // day meter rows carry Energy × Type
    // The row stores 9, but a day row comes back with 0 here even for a single meter. The month
    // row at the end of this test keeps its 2.
    EXPECT_DOUBLE_EQ(rows[0].SumEnergy, 0);
    rows = PeriodRows(TStoreTable::DayData, Gw, QString(), from, to);
    ASSERT_EQ(Times(rows), (QStringList{QStringLiteral("2011-03-15 00:00:00"), QStringLiteral("2011-03-16 00:00:00")}));
    EXPECT_DOUBLE_EQ(Value(rows[0].Power), 0.234); // net 1.2345 − 1, rounded on reading, half to even
    EXPECT_DOUBLE_EQ(Value(rows[0].Energy), 2.0);  // 2.0005: a tie, to even
    // The mean of the two meters, (20.125 + 21) / 2 = 20.5625, rounded to two decimals, where
    // power and energy are rounded to three.
    EXPECT_DOUBLE_EQ(Value(rows[0].Temperature), 20.56);
    // A row merged from several meters has an empty ZQ52T_ID and Type 1, although a type -1 meter
    // went into it. Its figures already carry their signs, so multiplying them by Type changes
    // nothing.
    EXPECT_TRUE(rows[0].ZQ52T_ID.isEmpty());
    EXPECT_EQ(rows[0].Type, 1);

    InsertRows(TStoreTable::YearData,
               {Row({.meter = "1", .time = "2012-01-01 00:00:00", .power = 1, .sumEnergy = 2, .energy = 3}),
                Row({.meter = "1", .time = "2010-01-01 00:00:00", .power = 1, .sumEnergy = 2, .energy = 3})});
    // Both bounds lie in 2011 and the rows in 2010 and 2012, yet both rows are returned: the year
    // table is not narrowed to the range asked for.
    EXPECT_EQ(PeriodRows(TStoreTable::YearData, Gw, QStringLiteral("1"), from, from).size(), 2);
    InsertRows(TStoreTable::MonthData,
               {Row({.meter = "1", .time = "2011-03-01 00:00:00", .power = 1, .sumEnergy = 2, .energy = 3})});
    // Days holds the meter's rows of the 15th to the 17th. Weeks is empty because no week row was
    // inserted: the weeks are not built up from the days.
    const auto summary = UsageSummary(Gw, QStringLiteral("1"), MakeDateTime(2011, 3, 1), MakeDateTime(2011, 3, 31));
    EXPECT_EQ(summary.Days.size(), 3);
    EXPECT_EQ(summary.Weeks.size(), 0);
    EXPECT_EQ(summary.Months.size(), 1);
    EXPECT_DOUBLE_EQ(summary.Months[0].SumEnergy, 2);
}

TEST_F(StoreTest, MinuteSumsAndHourOfMinutesCoverTheWholeHour)
{
    // The outer two times mark the edges: 09:59 is the last minute before the hour and 11:00 the
    // first after it. Neither may show up when 10:42 is asked for, while 10:00 and 10:59 must.
    for (const char* time : {"2011-03-16 09:59:00", "2011-03-16 10:00:00", "2011-03-16 10:42:00", "2011-03-16 10:59:00",
                             "2011-03-16 11:00:00"})
        InsertRows(TStoreTable::MinuteData,
                   {Row({.meter = "1", .time = time, .power = 1, .sumEnergy = 5, .energy = 1}),
                    Row({.meter = "2", .time = time, .power = 2, .sumEnergy = 5, .energy = 1, .type = -1})});
    const QDateTime t = MakeDateTime(2011, 3, 16, 10, 42);
    const QStringList hour = {QStringLiteral("2011-03-16 10:00:00"), QStringLiteral("2011-03-16 10:42:00"),
                              QStringLiteral("2011-03-16 10:59:00")};
    // The stored energy 1 of meter 2 comes back as 1 from TypedSums and as -1 from HourOfMinutes.
    // A caller who asks by type already knows the direction; one who asks by meter learns it from
    // the sign.
    const auto sums = TypedSums(Gw, -1, t);
    EXPECT_EQ(Times(sums), hour);
    EXPECT_EQ(sums[0].Type, -1);
    EXPECT_DOUBLE_EQ(Value(sums[0].Energy), 1);
    const auto meter = HourOfMinutes(Gw, QStringLiteral("2"), t);
    EXPECT_EQ(Times(meter), hour);
    EXPECT_DOUBLE_EQ(Value(meter[0].Energy), -1);
    EXPECT_DOUBLE_EQ(meter[0].SumEnergy, 0);
    EXPECT_DOUBLE_EQ(Value(HourOfMinutes(Gw, QString(), t)[0].Energy), 0); // net of the two meters
    EXPECT_DOUBLE_EQ(Value(HourOfMinutes(Gw, QString(), t)[0].Power), -1);

    // These read the newest minute, 11:00, and do not depend on t. By type the power 2 has no
    // sign; over all meters it is taken off the load.
    EXPECT_DOUBLE_EQ(Value(LatestTypedPower(Gw, -1)), 2);
    EXPECT_DOUBLE_EQ(Value(LatestMeterPower(Gw, QString())), -1); // net: 1 − 2
    EXPECT_DOUBLE_EQ(Value(LatestMeterPower(Gw, QStringLiteral("1"))), 1);
}

// A page has 60 slots whatever the store holds. On a page after a time, the stored seconds come
// first, one slot for each time, and fillers with GapMark -1 take up the rest.
TEST_F(StoreTest, SecondsPages)
{
    // Two meters at 10:15:00, one at 10:15:07: two slots, the first summing two meters.
    InsertRows(TStoreTable::SecondData,
               {Row({.meter = "1", .time = "2011-03-16 10:15:00", .power = 1, .energy = 0.5}),
                Row({.meter = "2", .time = "2011-03-16 10:15:00", .power = 2, .energy = 0.25, .type = -1}),
                Row({.meter = "1", .time = "2011-03-16 10:15:07", .power = 4, .energy = 1})});
    const QDateTime t = MakeDateTime(2011, 3, 16, 10, 14, 59);
    auto page = SecondsPage(Gw, QString(), t, TPageDirection::After);
    ASSERT_EQ(page.size(), 60);
    EXPECT_DOUBLE_EQ(Value(page[0].Power), -1); // net: 1 − 2
    EXPECT_DOUBLE_EQ(Value(page[0].Energy), 0.25);
    // Stored seconds are packed together: the silent 10:15:01 to 10:15:06 take no slots, so an
    // index on the page is not an offset in seconds.
    EXPECT_EQ(page[1].CollectTime, QStringLiteral("2011-03-16 10:15:07"));
    EXPECT_EQ(page[1].GapMark, 0);
    EXPECT_EQ(page[2].CollectTime, QStringLiteral("2011-03-16 10:15:08"));
    EXPECT_EQ(page[2].GapMark, -1);
    // A filler is no sample: no power, energy, temperature or cost, not even a 0.
    EXPECT_EQ((Figures<4>{page[2].Power, page[2].Energy, page[2].Temperature, page[2].Cost}), (Figures<4>{}));
    // Fillers run on second by second from the last stored time. Slots 2 to 59 start at 10:15:08,
    // and 57 seconds later it is 10:16:05.
    EXPECT_EQ(page[59].CollectTime, QStringLiteral("2011-03-16 10:16:05"));

    // An int as second argument selects by type, a QString by meter. Type -1 has one stored
    // second, so the fillers already begin at slot 1.
    page = SecondsPage(Gw, -1, t, TPageDirection::After);
    EXPECT_EQ(page[0].Type, -1);
    EXPECT_DOUBLE_EQ(Value(page[0].Energy), 0.25);
    EXPECT_EQ(page[1].GapMark, -1);

    // After with no rows: 60 gap slots from t on.
    page = SecondsPage(Gw, QStringLiteral("1"), MakeDateTime(2011, 3, 16, 12), TPageDirection::After);
    ASSERT_EQ(page.size(), 60);
    EXPECT_EQ(page[0].CollectTime, QStringLiteral("2011-03-16 12:00:00"));
    EXPECT_EQ(page[59].CollectTime, QStringLiteral("2011-03-16 12:00:59"));
    EXPECT_TRUE(std::all_of(page.begin(), page.end(), [](const TCollectData& r) { return r.GapMark == -1; }));
}

// A row exactly at t is the first of the page after t and not on the page before it, for
// every kind of page: the two pages of one time leave out no row.
TEST_F(StoreTest, TheRowAtTheBoundIsOnThePageAfterIt)
{
    InsertRows(TStoreTable::SecondData,
               {Row({.meter = "1", .time = "2011-03-16 11:59:50", .power = 1, .energy = 0.5}),
                Row({.meter = "1", .time = "2011-03-16 12:00:00", .power = 2, .energy = 0.5}),
                Row({.meter = "1", .time = "2011-03-16 12:00:10", .power = 3, .energy = 0.5})});
    const QDateTime t = MakeDateTime(2011, 3, 16, 12);
    // std::function gives the overloads by type and by meter one signature, so a single loop can
    // check them alike. The lambdas hold t by reference and must not outlive this test body.
    const struct {
        const char* what;
        std::function<TASecondData(TPageDirection)> page;
    } kinds[] = {
        {"by type", [&](TPageDirection d) { return SecondsPage(Gw, 1, t, d); }},
        {"all meters", [&](TPageDirection d) { return SecondsPage(Gw, QString(), t, d); }},
        {"one meter", [&](TPageDirection d) { return SecondsPage(Gw, QStringLiteral("1"), t, d); }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        const TASecondData after = kind.page(TPageDirection::After);
        EXPECT_EQ(after[0].CollectTime, QStringLiteral("2011-03-16 12:00:00"));
        EXPECT_DOUBLE_EQ(Value(after[0].Power), 2);
        EXPECT_EQ(after[1].CollectTime, QStringLiteral("2011-03-16 12:00:10"));
        EXPECT_EQ(after[2].GapMark, -1);
        // A page before a time is filled from its far end: the newest stored second sits in slot
        // 59 and the fillers go in front of it.
        const TASecondData before = kind.page(TPageDirection::Before);
        EXPECT_EQ(before[59].CollectTime, QStringLiteral("2011-03-16 11:59:50"));
        EXPECT_EQ(before[59].GapMark, 0);
        EXPECT_EQ(before[58].GapMark, -1);
    }
}

TEST_F(StoreTest, SecondsPageBeforeWithTenRows)
{
    TASecondData rows;
    // Ten rows from 10:00:00 to 10:00:45, five seconds apart. qPrintable points into a temporary
    // that lasts until the end of the full expression, so the text must be used within this one
    // call; kept in a variable, the pointer would dangle.
    for (int i = 0; i < 10; ++i)
        rows.append(Row({.meter = "1",
                         .time = qPrintable(DateTimeToText(MakeDateTime(2011, 3, 16, 10, 0, i * 5))),
                         .power = double(i),
                         .energy = 1}));
    InsertRows(TStoreTable::SecondData, rows);
    const auto page = SecondsPage(Gw, QStringLiteral("1"), MakeDateTime(2011, 3, 16, 11), TPageDirection::Before);
    ASSERT_EQ(page.size(), 60);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(page[50 + i].CollectTime, rows[i].CollectTime);
    // Fillers count back from the oldest row, 10:00:00: slot 49 is one second earlier and slot 0
    // fifty seconds earlier, at 09:59:10.
    EXPECT_EQ(page[49].CollectTime, QStringLiteral("2011-03-16 09:59:59"));
    EXPECT_EQ(page[0].CollectTime, QStringLiteral("2011-03-16 09:59:10"));
    EXPECT_EQ(page[0].GapMark, -1);
    EXPECT_EQ(page[0].Power, std::nullopt);
    EXPECT_EQ(page[50].GapMark, 0);

    // Without rows the fillers are placed by the bound. t is not part of the page before it, so
    // the sixty seconds run from 08:59:00 to 08:59:59.
    const auto empty = SecondsPage(Gw, -1, MakeDateTime(2011, 3, 16, 9), TPageDirection::Before);
    EXPECT_EQ(empty[59].CollectTime, QStringLiteral("2011-03-16 08:59:59"));
    EXPECT_EQ(empty[0].CollectTime, QStringLiteral("2011-03-16 08:59:00"));
}

TEST_F(StoreTest, TemperatureAndEnergyFigures)
{
    // The clock stands one minute before the last reading. The newest temperature and the day's
    // range still take that reading; only today's average stops at the present.
    clock.set(MakeDateTime(2011, 3, 16, 10, 30));
    InsertRows(TStoreTable::MinuteData,
               {Row({.meter = "1", .time = "2011-03-15 23:59:00", .power = 1, .temperature = 30}),
                Row({.meter = "1", .time = "2011-03-16 00:00:00", .power = 1, .temperature = 10}),
                Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 1, .temperature = 15.5}),
                Row({.meter = "2", .time = "2011-03-16 10:00:00", .power = 1, .temperature = 17}),
                Row({.meter = "1", .time = "2011-03-16 10:31:00", .power = 1, .temperature = 99})});
    EXPECT_DOUBLE_EQ(Value(LatestTemperature(Gw, QString())), 99);
    EXPECT_EQ(LatestTemperature(Gw, QStringLiteral("2")), std::nullopt); // meter 2 has no row at the newest minute
    const TTemperatureRange range = DayTemperatureRange(Gw, MakeDateTime(2011, 3, 16, 15));
    EXPECT_DOUBLE_EQ(Value(range.Highest), 99);
    EXPECT_DOUBLE_EQ(Value(range.Lowest), 10);
    // Every row weighs the same: (10 + 15.5 + 17) / 3 = 14.17. Averaging the two meters at 10:00
    // first would give 13.125.
    EXPECT_DOUBLE_EQ(Value(TodayAverageTemperature(Gw, QString())), 14.17); // up to now: not the 10:31 row
    EXPECT_DOUBLE_EQ(Value(TodayAverageTemperature(Gw, QStringLiteral("1"))), 12.75);
    EXPECT_EQ(TemperatureUnitSetting(), QStringLiteral("C"));
    EXPECT_DOUBLE_EQ(CelsiusToFahrenheit(100), 212);
    EXPECT_DOUBLE_EQ(CelsiusToFahrenheit(-40), -40);
}

// The day's extremes may lie with any meter: each one of the gateway counts, in any
// order of their ids, and no row of another day.
TEST_F(StoreTest, TheDaysTemperatureRangeAndTodaysAverageTakeEveryMeter)
{
    clock.set(MakeDateTime(2011, 3, 16, 12));
    TCollectData unknown = Row({.meter = "2", .time = "2011-03-16 09:01:00", .power = 1});
    unknown.Temperature = std::nullopt;
    // The lowest value is with meter 10 and the highest with meter 2, neither of them first or
    // last among the ids of the day, by number or as text. The -20 at 23:59 the day before and the
    // 40 at the next midnight would win if either edge of the day let them in.
    InsertRows(TStoreTable::MinuteData,
               {Row({.meter = "1", .time = "2011-03-16 08:00:00", .power = 1, .temperature = 12}),
                Row({.meter = "10", .time = "2011-03-16 08:00:00", .power = 1, .temperature = 5}),
                Row({.meter = "2", .time = "2011-03-16 09:00:00", .power = 1, .temperature = 25}), unknown,
                Row({.meter = "3", .time = "2011-03-15 23:59:00", .power = 1, .temperature = -20}),
                Row({.meter = "4", .time = "2011-03-17 00:00:00", .power = 1, .temperature = 40}),
                Row({.meter = "9", .time = "2011-03-16 11:00:00", .power = 1})});
    const TTemperatureRange range = DayTemperatureRange(Gw, MakeDateTime(2011, 3, 16, 15));
    EXPECT_DOUBLE_EQ(Value(range.Highest), 25);
    EXPECT_DOUBLE_EQ(Value(range.Lowest), 5);
    // Meter 2's unknown reading is missing from the divisor as well as from the sum: 62 / 4 =
    // 15.5, where counting it as a row would give 62 / 5 = 12.4.
    EXPECT_DOUBLE_EQ(Value(TodayAverageTemperature(Gw, QString())), 15.5); // (12 + 5 + 25 + 20) / 4
    const TTemperatureRange none = DayTemperatureRange(Gw, MakeDateTime(2011, 3, 14));
    EXPECT_EQ(none.Highest, std::nullopt);
    EXPECT_EQ(none.Lowest, std::nullopt);
}

TEST_F(StoreTest, DailyEnergyOnTheFifthOfAMonth)
{
    // On 5 March the average runs from 1 February to 4 March. The 100 of 31 January and the 50 of
    // the running day lie just outside and would shift the mean visibly.
    clock.set(MakeDateTime(2011, 3, 5, 9));
    InsertRows(TStoreTable::DayData,
               {Row({.meter = "1", .time = "2011-01-31 00:00:00", .power = 1, .energy = 100}),
                Row({.meter = "1", .time = "2011-02-01 00:00:00", .power = 1, .energy = 1}),
                Row({.meter = "2", .time = "2011-02-01 00:00:00", .power = 1, .energy = 2}),
                Row({.meter = "1", .time = "2011-03-04 00:00:00", .power = 1, .energy = 3}),
                Row({.meter = "1", .time = "2011-03-05 00:00:00", .power = 1, .energy = 50}),
                Row({.meter = "3", .time = "2011-03-04 00:00:00", .power = 1, .energy = 70, .type = -1})});
    // Rows are added up for each day before the days are averaged: (3 + 3) / 2 = 3, where a mean
    // of the three rows would give 2. Days without a row are not in the divisor.
    EXPECT_DOUBLE_EQ(Value(AverageDailyEnergy(Gw, 1)), 3); // days 02-01 (1 + 2) and 03-04 (3), not per row
    EXPECT_DOUBLE_EQ(Value(AverageDailyEnergy(Gw, -1)), 70);
    // Unlike the average, the latest day may be the running one. A type without rows gives no
    // value, not 0.
    EXPECT_DOUBLE_EQ(Value(LatestDayEnergy(Gw, 1)), 50);
    EXPECT_EQ(LatestDayEnergy(Gw, 7), std::nullopt);
    // The range starts at noon on 1 February and still takes in that day's row, stamped 00:00,
    // since these bounds too work by whole days.
    const auto sums =
        TypedSums(TStoreTable::DayData, Gw, 1, MakeDateTime(2011, 2, 1, 12), MakeDateTime(2011, 3, 4, 23));
    ASSERT_EQ(Times(sums), (QStringList{QStringLiteral("2011-02-01 00:00:00"), QStringLiteral("2011-03-04 00:00:00")}));
    EXPECT_DOUBLE_EQ(Value(sums[0].Energy), 3);
}

} // namespace
} // namespace korvex
