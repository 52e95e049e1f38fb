/*
 * Checks how meter rows get their energy, average power, temperature and cost on the way into the
 * store's tables, against a real SQLite file. A Store…Rows call works out a batch's figures from
 * the readings already stored and from finer tables, prices it and writes it; PriceRows does the
 * pricing alone and InsertRows writes rows as they are given. Tests use the last two to lay down a
 * past or to look at one step, then compare the batch or what stored() reads back. Finer tables
 * have to be filled before coarser ones, since a day may draw on its hours and a year on its
 * months. The tariff in Environment and the database file are shared state, so tests that loop
 * over cases set the tariff again or delete the file.
 */
#include "core/store/Ingestion.h"
#include "StoreFixture.h"
#include "ZoneScope.h"
#include "core/store/Pricing.h"
#include "core/tariff/TariffRules.h"

namespace korvex {
namespace {

using test::Figures;
using test::Gw;
using test::Row;
using test::StoreTest;
using test::T;
using test::Value;

class IngestionTest : public StoreTest {
protected:
    // Two bands, the first 100 kWh of a month at 0.1 and the rest at 1.0. The tenfold step makes
    // the band visible in the cost: 10 kWh cost 1.0 in the first and 10.0 in the second. The call
    // also switches the mode, so a test that wants another mode has to set it afterwards.
    void tiered()
    {
        Environment.Tariff.newest().Prices.Mode = Tiered;
        Environment.Tariff.newest().Prices.TierCount = 2;
        Environment.Tariff.newest().Prices.TieredThresholds = {100, 0, 0, 0};
        Environment.Tariff.newest().Prices.TieredRates = {0.1, 1.0, 0, 0};
    }
};

TEST_F(IngestionTest, InsertRowsKeepsTheRowsBeforeAFailingOne)
{
    // The connection below opens the file without OPEN_CREATE and puts a trigger on SecondData, so
    // the database and its table have to exist by then.
    DatabaseConnectionString(DatabaseFileName(Gw));
    {
        // Lives in a block of its own, so this connection is closed before InsertRows writes
        // through the store's.
        SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READWRITE);
        // RAISE(ABORT) undoes only the statement that failed and leaves the transaction open, so
        // the rows inserted before it can still be committed.
        db.exec("CREATE TRIGGER refuse BEFORE INSERT ON SecondData WHEN NEW.Power < 0"
                " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    const TASecondData rows = {Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 1}),
                               Row({.meter = "1", .time = "2011-03-16 10:00:30", .power = 2}),
                               Row({.meter = "1", .time = "2011-03-16 10:01:00", .power = -1}),
                               Row({.meter = "1", .time = "2011-03-16 10:01:30", .power = 4})};
    // The third row is refused. The fourth would pass the trigger, but the failure ends the batch:
    // two rows are kept, not three.
    EXPECT_ANY_THROW(InsertRows(TStoreTable::SecondData, rows));
    const auto kept = stored(TStoreTable::SecondData);
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[1].CollectTime, QStringLiteral("2011-03-16 10:00:30"));
    // The connection is usable afterwards and the rows are committed for every reader.
    InsertRows(TStoreTable::SecondData, {Row({.meter = "1", .time = "2011-03-16 10:02:00", .power = 5})});
    EXPECT_EQ(stored(TStoreTable::SecondData).size(), 3);
}

TEST_F(IngestionTest, ARunScopeIsOneTransactionThatKeepsWhatWasStored)
{
    // Sets the database up before the run begins its transaction, so the reader inside the run
    // finds the tables and misses only the rows.
    DatabaseConnectionString(DatabaseFileName(Gw));
    try {
        // The exception destroys the scope while the stack unwinds, before the catch block is
        // entered, and that end of the scope has to commit. Were it to roll back, both counts
        // below would be 0.
        StoreRunScope run(Gw);
        InsertRows(TStoreTable::SecondData, {Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 1})});
        InsertRow(TStoreTable::MinuteData, Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 1}));
        EXPECT_TRUE(stored(TStoreTable::SecondData).isEmpty()); // another reader sees nothing yet
        throw std::runtime_error("the run fails half-way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(stored(TStoreTable::SecondData).size(), 1);
    EXPECT_EQ(stored(TStoreTable::MinuteData).size(), 1);
}

TEST_F(IngestionTest, RowsKeepTheirNineValuesInOrder)
{
    // The values all differ, so two columns swapped between writing and reading would show. Each
    // has an exact binary form and can be compared without a tolerance.
    InsertRows(TStoreTable::HourData, {Row({.meter = "2",
                                            .time = "2011-03-16 10:00:00",
                                            .power = 1.5,
                                            .sumEnergy = 100.25,
                                            .energy = 2.5,
                                            .temperature = 21.5,
                                            .cost = 0.75,
                                            .type = -1})});
    const auto rows = stored(TStoreTable::HourData);
    ASSERT_EQ(rows.size(), 1);
    const TCollectData& r = rows.first();
    EXPECT_EQ(r.ZQ52G_ID, Gw);
    EXPECT_EQ(r.ZQ52T_ID, QStringLiteral("2"));
    EXPECT_EQ(r.CollectTime, QStringLiteral("2011-03-16 10:00:00"));
    EXPECT_EQ((Figures<5>{r.Power, r.SumEnergy, r.Energy, r.Temperature, r.Cost}),
              (Figures<5>{1.5, 100.25, 2.5, 21.5, 0.75}));
    EXPECT_EQ(r.Type, -1);
}

TEST_F(IngestionTest, SecondsRowsCarryNoCostMinuteRowsOfTheSameInstantDo)
{
    Environment.Tariff.newest().Prices.SimpleRate = 0.5;
    // In both tables the earlier row is there only to be the meter's first reading, which measures
    // nothing. It lies one period before the other, 30 s or one minute, so the second row's energy
    // is 10 - 8 = 2 kWh, at 0.5 a cost of 1.0.
    StoreSecondRows({Row({.meter = "1", .time = "2011-03-16 09:59:30", .power = 1, .sumEnergy = 8}),
                     Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 1, .sumEnergy = 10, .energy = 2})});
    TAMinuteData minutes = {
        Row({.meter = "1", .time = "2011-03-16 09:59:00", .power = 1, .sumEnergy = 8}),
        Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 1, .sumEnergy = 10, .energy = 2})};
    StoreMinuteRows(CurrentTariff(), minutes);
    EXPECT_EQ(stored(TStoreTable::SecondData).last().Cost, std::nullopt); // never priced
    EXPECT_DOUBLE_EQ(Value(stored(TStoreTable::MinuteData).last().Cost), 1.0);
    EXPECT_DOUBLE_EQ(Value(minutes.last().Cost), 1.0); // priced in place
}

TEST_F(IngestionTest, AMetersFirstReadingInATableMeasuresNothing)
{
    Environment.Tariff.newest().Prices.SimpleRate = 0.5;
    // The first row comes with the meter's whole count, 27371 kWh, as its energy. That figure and
    // its cost are dropped, but the reading stays, as the next row counts from it: 27372 - 27371 =
    // 1 kWh, a cost of 0.5.
    TAMinuteData minutes = {
        Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 1, .sumEnergy = 27371, .energy = 27371}),
        Row({.meter = "1", .time = "2011-03-16 10:01:00", .power = 1, .sumEnergy = 27372, .energy = 1})};
    StoreMinuteRows(CurrentTariff(), minutes);
    auto rows = stored(TStoreTable::MinuteData);
    EXPECT_EQ((Figures<3>{rows[0].Energy, rows[0].Cost, rows[0].SumEnergy}),
              (Figures<3>{std::nullopt, std::nullopt, 27371.0}));
    EXPECT_EQ((Figures<2>{rows[1].Energy, rows[1].Cost}), (Figures<2>{1.0, 0.5}));
    // Later batches have a reading before them; another meter and another table have not.
    TAMinuteData later = {
        Row({.meter = "1", .time = "2011-03-16 10:02:00", .power = 1, .sumEnergy = 27374, .energy = 2})};
    StoreMinuteRows(CurrentTariff(), later);
    TAMinuteData otherMeter = {
        Row({.meter = "2", .time = "2011-03-16 10:02:00", .power = 1, .sumEnergy = 500, .energy = 500})};
    StoreMinuteRows(CurrentTariff(), otherMeter);
    // The meter has minute rows by now, but no hour row: what counts as a first reading is settled
    // for each table by itself.
    TAHourData hours = {
        Row({.meter = "1", .time = "2011-03-16 09:00:00", .power = 1, .sumEnergy = 27370, .energy = 27370})};
    StoreHourRows(CurrentTariff(), hours);
    rows = stored(TStoreTable::MinuteData);
    // 27374 less the 27372 stored by the batch before.
    EXPECT_DOUBLE_EQ(Value(rows[2].Energy), 2);
    EXPECT_EQ(rows[3].Energy, std::nullopt); // meter 2
    EXPECT_EQ(stored(TStoreTable::HourData).first().Energy, std::nullopt);
    // A batch whose earliest row comes last: that row is the first reading.
    TADayData days = {
        Row({.meter = "1", .time = "2011-03-16 00:00:00", .power = 1, .sumEnergy = 27371, .energy = 12}),
        Row({.meter = "1", .time = "2011-03-15 00:00:00", .power = 1, .sumEnergy = 27359, .energy = 27359})};
    // The first reading is found by time, not by place in the list. The 16th counts from the 15th,
    // 27371 - 27359 = 12, and the batch keeps the order it came in, so the 16th is still days[0].
    StoreDayRows(CurrentTariff(), days);
    EXPECT_EQ((Figures<2>{days[0].Energy, days[1].Energy}), (Figures<2>{12.0, std::nullopt}));
}

// A reading row's energy is the growth of the meter's reading over its period, from the
// reading of the period just before it; where no reading tells where its period began
// it is unknown, never the break's or the whole count's energy, and never negative.
TEST_F(IngestionTest, EachReadingsEnergyIsTheGrowthOfItsReadingOverItsPeriod)
{
    using Reading = std::pair<const char*, double>; // time, reading
    // An expected energy without a value means that the row must have neither energy nor cost. It
    // differs from 0.0, which the rounding case expects: 100.003 to 100 falls by 0.003 and counts
    // as no use, while 100 to 99.99 falls by 0.01 and starts a new count.
    const std::optional<double> unknown;
    // Each case stores some readings, sends a batch and lists one energy for each batch row, in
    // order. The upper bound is 10 000 kW over the time between two readings: in a minute 100 to
    // 266.6 is 166.6 kWh and counts, 266.6 to 433.7 is 167.1 and does not. Samples may lie up to
    // 60 s apart in these cases, 90 s is a break. The day read again counts from the 14th, 125 -
    // 100 = 25, and the 16th from the new reading, 130 - 125 = 5, not from the 120 it replaces.
    const struct {
        const char* what;
        TStoreTable table;
        QList<Reading> stored;
        QList<Reading> batch;
        QList<std::optional<double>> energies;
    } cases[] = {
        {"minutes one after the other",
         TStoreTable::MinuteData,
         {{"2011-03-16 10:00:00", 100}},
         {{"2011-03-16 10:01:00", 101.5}, {"2011-03-16 10:02:00", 103}},
         {1.5, 1.5}},
        {"minutes after a break: the first counts nothing",
         TStoreTable::MinuteData,
         {{"2011-03-16 10:00:00", 100}},
         {{"2011-03-16 10:05:00", 106}, {"2011-03-16 10:06:00", 106.5}},
         {unknown, 0.5}},
        {"hours 13 days after the last",
         TStoreTable::HourData,
         {{"2011-03-03 10:00:00", 100}},
         {{"2011-03-16 09:00:00", 189.7}, {"2011-03-16 10:00:00", 190.4}},
         {unknown, 0.7}},
        {"the stored day read again counts from the day before",
         TStoreTable::DayData,
         {{"2011-03-14 00:00:00", 100}, {"2011-03-15 00:00:00", 120}},
         {{"2011-03-15 00:00:00", 125}, {"2011-03-16 00:00:00", 130}},
         {25.0, 5.0}},
        {"a month left out",
         TStoreTable::MonthData,
         {{"2011-01-01 00:00:00", 100}},
         {{"2011-02-01 00:00:00", 150}, {"2011-04-01 00:00:00", 200}},
         {50.0, unknown}},
        {"a meter's first years",
         TStoreTable::YearData,
         {},
         {{"2009-01-01 00:00:00", 10}, {"2010-01-01 00:00:00", 20}},
         {unknown, 10.0}},
        {"a reset meter starts a new count",
         TStoreTable::MinuteData,
         {{"2011-03-16 10:00:00", 500}},
         {{"2011-03-16 10:01:00", 0.2}, {"2011-03-16 10:02:00", 0.5}},
         {unknown, 0.3}},
        {"a reading 3 Wh lower is rounding: 0; 10 Wh lower, a new count",
         TStoreTable::MinuteData,
         {{"2011-03-16 10:00:00", 100.003}},
         {{"2011-03-16 10:01:00", 100}, {"2011-03-16 10:02:00", 99.99}},
         {0.0, unknown}},
        {"samples 30 s apart, one left out, then two",
         TStoreTable::SecondData,
         {{"2011-03-16 10:00:00", 100}},
         {{"2011-03-16 10:00:30", 100.1}, {"2011-03-16 10:01:30", 100.3}, {"2011-03-16 10:03:00", 100.5}},
         {0.1, 0.2, unknown}},
        // No meter draws more than 10 000 kW: a reading that grows faster is a replaced
        // meter counting on from its own reading, or a garbled record.
        {"a reading 10^8 kWh higher starts a new count",
         TStoreTable::MinuteData,
         {{"2011-03-16 10:00:00", 27346}},
         {{"2011-03-16 10:01:00", 100027346}, {"2011-03-16 10:02:00", 100027346.5}},
         {unknown, 0.5}},
        {"a minute holds at most 166.67 kWh",
         TStoreTable::MinuteData,
         {{"2011-03-16 10:00:00", 100}},
         {{"2011-03-16 10:01:00", 266.6}, {"2011-03-16 10:02:00", 433.7}},
         {166.6, unknown}},
        {"samples 30 s apart hold at most 83.3 kWh, 60 s apart 166.7 kWh",
         TStoreTable::SecondData,
         {{"2011-03-16 10:00:00", 100}},
         {{"2011-03-16 10:00:30", 183.3}, {"2011-03-16 10:01:00", 267}, {"2011-03-16 10:02:00", 433}},
         {83.3, unknown, 166.0}},
        {"a year of 8 760 h holds at most 87.6 million kWh",
         TStoreTable::YearData,
         {{"2009-01-01 00:00:00", 100}},
         {{"2010-01-01 00:00:00", 87599100}, {"2011-01-01 00:00:00", 175300100}},
         {87599000.0, unknown}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The connections have to go before the file does: one left open could keep the file from
        // being deleted or go on using the deleted one. Readings left over from the last case
        // would serve as earlier readings in this one.
        ReleaseDatabaseConnections();
        QFile::remove(dbPath());
        QList<TCollectData> stored, batch;
        for (const auto& [time, reading] : c.stored)
            stored << Row({.meter = "1", .time = time, .power = 1, .sumEnergy = reading});
        for (const auto& [time, reading] : c.batch)
            batch << Row({.meter = "1",
                          .time = time,
                          .power = 1,
                          .sumEnergy = reading,
                          .energy = 999}); // whatever energy it came with
        // The case of a meter's first years stores nothing, so its batch meets an empty table.
        if (!stored.isEmpty())
            InsertRows(c.table, stored);
        switch (c.table) {
        case TStoreTable::SecondData:
            // Sample rows take no tariff, as they are never priced.
            StoreSecondRows(batch);
            // The samples' energies are read back from the table instead of the batch. mid(1)
            // drops the one stored row that each sample case has, which is older than its batch.
            // The local list hides the fixture's stored(), hence this->.
            batch = this->stored(c.table).mid(1);
            break;
        case TStoreTable::MinuteData:
            StoreMinuteRows(CurrentTariff(), batch);
            break;
        case TStoreTable::HourData:
            StoreHourRows(CurrentTariff(), batch);
            break;
        case TStoreTable::DayData:
            StoreDayRows(CurrentTariff(), batch);
            break;
        case TStoreTable::MonthData:
            StoreMonthRows(CurrentTariff(), batch);
            break;
        // Only the YearData cases get here. A case for another table needs a branch of its own, or
        // its rows would land among the years.
        default:
            StoreYearRows(CurrentTariff(), batch);
            break;
        }
        // The loop below reads both lists by one index, so a difference in length has to stop the
        // test here.
        ASSERT_EQ(batch.size(), c.energies.size());
        for (qsizetype i = 0; i < batch.size(); ++i) {
            SCOPED_TRACE(batch[i].CollectTime.toStdString());
            // A row of unknown energy has to have an unknown cost too, not a cost of 0.
            if (c.energies[i])
                EXPECT_NEAR(Value(batch[i].Energy), *c.energies[i], 1e-9);
            else
                EXPECT_EQ((Figures<2>{batch[i].Energy, batch[i].Cost}), (Figures<2>{}));
        }
    }
}

// The day of 16 March 2011: 23 hours of 0.5 kWh measured, the 13:00 hour not (it holds
// a new count). The day's reading cannot measure a day that holds a new count: its
// energy is what its hours measured, 11.5 kWh, not unknown (a reset meter) nor 17 665.5
// (a meter replaced by one counting on from a reading 17 654 kWh higher, 736 kW over
// the day: more than its hours and the 13:00 hour at 10 000 kW can hold).
TEST_F(IngestionTest, ACoarseReadingThatHoldsANewCountTakesWhatItsFinerRowsMeasured)
{
    Environment.Tariff.newest().Prices.SimpleRate = 0.25;
    // With the reset the reading falls from 27 000 to 7, so there is no growth to use. The higher
    // meter's growth of 17 665.5 kWh would pass a bound for the day alone, 24 × 10 000 kWh; only
    // with the 23 measured hours taken into account is it too much. In the last case the growth of
    // 12 leaves 0.5 kWh for the 13:00 hour, which it can hold, so the growth is taken and not the
    // hours' 11.5.
    const struct {
        const char* what;
        double reading; // the day's, the day before read 27 000
        std::optional<double> energy;
    } cases[] = {
        {"a reset meter", 7.0, 11.5},
        {"a meter replaced by one with a higher reading", 27000 + 11.5 + 17654, 11.5},
        {"the 13:00 hour's 0.5 kWh: the growth counts", 27012, 12.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReleaseDatabaseConnections();
        QFile::remove(dbPath());
        QList<TCollectData> hours;
        for (int h = 0; h < 24; ++h) {
            TCollectData hour =
                Row({.meter = "1",
                     .time = qPrintable(QStringLiteral("2011-03-16 %1:00:00").arg(h, 2, 10, QChar(u'0'))),
                     .power = 0.5,
                     .sumEnergy = 27000 + 0.5 * (h + 1),
                     .energy = 0.5});
            // The 13:00 row is stored with a reading but no energy, so 23 hours of 0.5 kWh are
            // left to add up.
            if (h == 13)
                hour.Energy.reset();
            hours << hour;
        }
        // Written with InsertRows, as StoreHourRows would work out the energies anew from the
        // readings and fill the hour left unknown.
        InsertRows(TStoreTable::HourData, hours);
        InsertRows(
            TStoreTable::DayData,
            {Row({.meter = "1", .time = "2011-03-15 00:00:00", .power = 0.5, .sumEnergy = 27000, .energy = 12})});
        TADayData day = {Row({.meter = "1", .time = "2011-03-16 00:00:00", .sumEnergy = c.reading, .energy = 999})};
        // The 999 kWh the day came with have to give way. The cost follows the energy that was
        // settled on: 11.5 × 0.25 = 2.875, or 12 × 0.25 = 3.
        StoreDayRows(CurrentTariff(), day);
        EXPECT_EQ((Figures<2>{day[0].Energy, day[0].Cost}),
                  (Figures<2>{c.energy, c.energy ? std::optional(*c.energy * 0.25) : std::nullopt}));
    }

    // A month that holds a new count: its days' 310 kWh, not unknown. Without finer rows
    // nothing tells: unknown.
    ReleaseDatabaseConnections();
    // The days and months below belong to a meter with other readings than the hours above, so
    // they start on an empty database.
    QFile::remove(dbPath());
    QList<TCollectData> days;
    for (int d = 1; d <= 31; ++d)
        days << Row({.meter = "1",
                     .time = qPrintable(QStringLiteral("2011-03-%1 00:00:00").arg(d, 2, 10, QChar(u'0'))),
                     .power = 0.4,
                     .sumEnergy = 10.0 * d,
                     .energy = 10});
    InsertRows(TStoreTable::DayData, days);
    InsertRows(TStoreTable::MonthData,
               {Row({.meter = "1", .time = "2011-01-01 00:00:00", .power = 0.5, .sumEnergy = 26000, .energy = 300}),
                Row({.meter = "1", .time = "2011-02-01 00:00:00", .power = 0.5, .sumEnergy = 26300, .energy = 300})});
    // March reads 310 after February's 26 300, and April 5 after March's 310, so both months hold
    // a new count. March has 31 stored days of 10 kWh to add up, April has none.
    TAMonthData months = {Row({.meter = "1", .time = "2011-03-01 00:00:00", .sumEnergy = 310, .energy = 999}),
                          Row({.meter = "1", .time = "2011-04-01 00:00:00", .sumEnergy = 5, .energy = 999})};
    StoreMonthRows(CurrentTariff(), months);
    EXPECT_EQ((Figures<2>{months[0].Energy, months[1].Energy}), (Figures<2>{310.0, std::nullopt}));
}

// A reading asked again after a step that went unanswered replaces no row, yet its
// minutes are stored: its temperature is theirs, as the run's samples reach back only to
// the run before. A period without minutes keeps what the run's samples said.
TEST_F(IngestionTest, AReadingTakesTheTemperatureOfTheMinutesStoredInsideItsPeriod)
{
    TCollectData unknownTemperature =
        Row({.meter = "1", .time = "2011-03-16 10:02:00", .power = 1.0, .sumEnergy = 100.2, .energy = 0.1});
    // Row gives a temperature of 20 °C where none is named, as the averages expected below show,
    // so an unknown one has to be taken away by hand.
    unknownTemperature.Temperature.reset();
    InsertRows(TStoreTable::MinuteData,
               {Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 1.0, .sumEnergy = 100, .temperature = 18.0}),
                Row({.meter = "1", .time = "2011-03-16 10:01:00", .power = 1.0, .sumEnergy = 100.1, .energy = 0.1}),
                unknownTemperature,
                Row({.meter = "1",
                     .time = "2011-03-16 11:30:00",
                     .power = 1.0,
                     .sumEnergy = 101.5,
                     .energy = 0.1,
                     .temperature = 25.0})});
    const std::optional<double> none;
    // Sets the temperature after Row has made the row, so that an empty value arrives as unknown
    // and not as Row's 20 °C.
    const auto reading = [](const char* time, double sumEnergy, std::optional<double> temperature) {
        TCollectData row = Row({.meter = "1", .time = time, .sumEnergy = sumEnergy});
        row.Temperature = temperature;
        return row;
    };
    // The 11:00 reading comes with 24 °C and there is no stored row of that hour to replace. It
    // keeps its value although a minute of 25 °C is stored inside the hour: here the minutes only
    // fill in what the reading does not know.
    TAHourData hours = {reading("2011-03-16 09:00:00", 99, none), reading("2011-03-16 10:00:00", 101, none),
                        reading("2011-03-16 11:00:00", 102, 24.0)};
    StoreHourRows(CurrentTariff(), hours);
    TADayData days = {reading("2011-03-15 00:00:00", 90, 7.5), reading("2011-03-16 00:00:00", 103, none)};
    // The day takes its temperature from the minutes, not from the hours just stored: the mean of
    // 19 and 24 °C would be 21.5, that of the three known minutes is 21.
    StoreDayRows(CurrentTariff(), days);
    const auto storedHours = stored(TStoreTable::HourData);
    ASSERT_EQ(storedHours.size(), 3);
    // 09:00 has no minute and no sample; 10:00 averages 18 and 20 °C (the third minute's
    // is unknown); 11:00 keeps the 24 °C of the run's samples inside it.
    EXPECT_EQ((Figures<3>{storedHours[0].Temperature, storedHours[1].Temperature, storedHours[2].Temperature}),
              (Figures<3>{none, 19.0, 24.0}));
    const auto storedDays = stored(TStoreTable::DayData);
    ASSERT_EQ(storedDays.size(), 2);
    // (18 + 20 + 25) / 3 for the 16th.
    EXPECT_EQ((Figures<2>{storedDays[0].Temperature, storedDays[1].Temperature}), (Figures<2>{7.5, 21.0}));
}

// A reading replacing a period whose minutes were measured keeps their temperature, and
// their average power where they cover the whole period; where they cover part of it
// (the hour's first two minutes; a first run's half day) their average is no average of
// the period: the reading's energy over its hours is.
TEST_F(IngestionTest, ReadingRowsTakeTheirAveragePowerOrWhatTheirMeasuredMinutesSay)
{
    InsertRows(TStoreTable::MinuteData,
               {Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 1.0, .sumEnergy = 100, .temperature = 18.0}),
                Row({.meter = "1", .time = "2011-03-16 10:01:00", .power = 2.0, .sumEnergy = 100.1, .energy = 0.1})});
    QList<TCollectData> wholeHour;
    // Thirty minutes at 1.1 kW and thirty at 0.9 average 1.0 kW, which no single minute has. All
    // sixty are there, so this hour counts as covered in full.
    for (int m = 0; m < 60; ++m)
        wholeHour << Row({.meter = "1",
                          .time = qPrintable(QStringLiteral("2011-03-16 08:%1:00").arg(m, 2, 10, QChar(u'0'))),
                          .power = m % 2 ? 0.9 : 1.1,
                          .sumEnergy = 96 + m / 60.0,
                          .energy = 1 / 60.0,
                          .temperature = 16.0});
    InsertRows(TStoreTable::MinuteData, wholeHour);
    // Stored rows of 10:00 (rolled up from its minutes), of 09:00 and 08:00 (from readings).
    InsertRows(TStoreTable::HourData,
               {Row({.meter = "1", .time = "2011-03-16 08:00:00", .sumEnergy = 97, .energy = 1}),
                Row({.meter = "1", .time = "2011-03-16 09:00:00", .sumEnergy = 99, .energy = 1}),
                Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 1.5, .sumEnergy = 100.1, .energy = 0.1})});
    // The energies follow from the readings, the stored 08:00 hour being the one before the batch:
    // 99 - 97 = 2, 101 - 99 = 2 and 101.5 - 101 = 0.5 kWh. Over one hour each the same numbers are
    // the average power in kW.
    TAHourData hours = {
        Row({.meter = "1", .time = "2011-03-16 09:00:00", .sumEnergy = 99, .energy = 2, .temperature = 15.0}),
        Row({.meter = "1", .time = "2011-03-16 10:00:00", .sumEnergy = 101, .energy = 2, .temperature = 15.0}),
        Row({.meter = "1", .time = "2011-03-16 11:00:00", .sumEnergy = 101.5, .energy = 0.5, .temperature = 15.0})};
    StoreHourRows(CurrentTariff(), hours);
    TAMonthData months = {
        Row({.meter = "1", .time = "2011-02-01 00:00:00", .sumEnergy = 90, .energy = 67.2, .temperature = 15.0})};
    // February's 67.2 kWh over 672 hours would be 0.1 kW, but it is the first row of the month
    // table, so its energy is unknown and no power can follow from it.
    StoreMonthRows(CurrentTariff(), months);
    // Leaves out the 08:00 hour, which the batch did not touch. The name hides the fixture's
    // stored(), hence the this-> from here on.
    const auto stored = this->stored(TStoreTable::HourData).mid(1);
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ((Figures<2>{stored[0].Power, stored[0].Temperature}), (Figures<2>{2.0, 15.0})); // no minutes
    // Two minutes of 10:00 measured 1.5 kW on average; the hour drew 2 kWh.
    EXPECT_EQ((Figures<3>{stored[1].Power, stored[1].Temperature, stored[1].Energy}), (Figures<3>{2.0, 19.0, 2.0}));
    EXPECT_EQ((Figures<2>{stored[2].Power, stored[2].Temperature}), (Figures<2>{0.5, 15.0}));
    // Every minute of 08:00 measured: their 1.0 kW and 16 °C, not 2 kW nor 15 °C.
    TAHourData eight = {
        Row({.meter = "1", .time = "2011-03-16 08:00:00", .sumEnergy = 97, .energy = 2, .temperature = 15.0})};
    StoreHourRows(CurrentTariff(), eight);
    // The 08:00 hour is the earliest row and so comes first. The reading brought 15 °C, the
    // minutes say 16.
    const TCollectData measured = this->stored(TStoreTable::HourData).first();
    EXPECT_EQ((Figures<2>{measured.Power, measured.Temperature}), (Figures<2>{1.0, 16.0}));
    // The first reading measures nothing, not even a power.
    EXPECT_EQ(this->stored(TStoreTable::MonthData)[0].Power, std::nullopt);
    // 74.4 kWh over 31 × 24 = 744 hours.
    TAMonthData march = {Row(
        {.meter = "1", .time = "2011-03-01 00:00:00", .sumEnergy = 90 + 74.4, .energy = 74.4, .temperature = 15.0})};
    StoreMonthRows(CurrentTariff(), march);
    EXPECT_DOUBLE_EQ(Value(this->stored(TStoreTable::MonthData)[1].Power), 0.1); // 31 days
}

// In Berlin 29 March 2026 lasted 23 hours and 25 October 2026 25: a day's average power
// is its energy over the hours it had.
TEST_F(IngestionTest, ADayOfASummerTimeChangeAveragesOverTheHoursItHad)
{
    // Has to be in place before the rows are stored, as the hours between two local midnights
    // depend on the time zone. It holds until the test ends.
    const test::ZoneScope berlin("Europe/Berlin");
    // 28 March is the first reading, and 24 October comes after a long break. Both measure nothing
    // and are there to give the next day its starting reading. With 24 hours for every day, 29
    // March would average 0.958 kW and 25 October 2.083 kW.
    TADayData days = {Row({.meter = "1", .time = "2026-03-28 00:00:00", .power = 0, .sumEnergy = 100, .energy = 0}),
                      Row({.meter = "1", .time = "2026-03-29 00:00:00", .power = 0, .sumEnergy = 123, .energy = 0}),
                      Row({.meter = "1", .time = "2026-03-30 00:00:00", .power = 0, .sumEnergy = 147, .energy = 0}),
                      Row({.meter = "1", .time = "2026-10-24 00:00:00", .power = 0, .sumEnergy = 200, .energy = 0}),
                      Row({.meter = "1", .time = "2026-10-25 00:00:00", .power = 0, .sumEnergy = 250, .energy = 0})};
    StoreDayRows(CurrentTariff(), days);
    const auto stored = this->stored(TStoreTable::DayData);
    ASSERT_EQ(stored.size(), 5);
    EXPECT_EQ((Figures<2>{stored[1].Energy, stored[1].Power}), (Figures<2>{23.0, 1.0})); // 23 kWh in 23 h
    EXPECT_EQ((Figures<2>{stored[2].Energy, stored[2].Power}), (Figures<2>{24.0, 1.0})); // 24 kWh in 24 h
    EXPECT_EQ((Figures<2>{stored[4].Energy, stored[4].Power}), (Figures<2>{50.0, 2.0})); // 50 kWh in 25 h
}

TEST_F(IngestionTest, AWriteOfAStoredIdentityReplacesTheRow)
{
    for (const TStoreTable table : AllStoreTables) {
        InsertRows(table,
                   {Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 1, .sumEnergy = 10, .energy = 1}),
                    Row({.meter = "2", .time = "2011-03-16 10:00:00", .power = 1, .sumEnergy = 10, .energy = 1})});
        // Both rows carry the identity already stored for meter 1, its gateway, meter and time.
        // The last one wins, also within one call. Type is no part of the identity: the row with
        // -1 replaces the one with 1 and does not stand beside it.
        InsertRows(
            table,
            {Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 2, .sumEnergy = 20, .energy = 2}),
             Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 3, .sumEnergy = 30, .energy = 3, .type = -1})});
        const auto rows = stored(table);
        ASSERT_EQ(rows.size(), 2) << TableName(table);
        EXPECT_EQ((Figures<2>{rows[0].Power, rows[0].SumEnergy}), (Figures<2>{3.0, 30.0})) << TableName(table);
        EXPECT_EQ(rows[0].Type, -1);
        // Meter 2 has a row of the same time, which has to stay as it was.
        EXPECT_DOUBLE_EQ(Value(rows[1].Power), 1);
    }
}

TEST_F(IngestionTest, GenerationMeterWithCodeZeroCostsNothing)
{
    // Meters 2 and 3 both generate and differ only in their code, 0 and 2.
    setMeterCodes(2, -1, 0);
    setMeterCodes(3, -1, 2);
    const struct {
        quint8 mode;
        TStoreTable table;
        const char* time;
    } cases[] = {
        {Simple, TStoreTable::MinuteData, "2011-03-16 08:00:00"},
        {Tiered, TStoreTable::HourData, "2011-03-16 08:00:00"},
        {TimeOfUse, TStoreTable::DayData, "2011-03-16 00:00:00"},
        {TimeOfUse, TStoreTable::MonthData, "2011-03-01 00:00:00"},
        {Tiered, TStoreTable::YearData, "2011-01-01 00:00:00"},
    };
    for (const auto& c : cases) {
        // timeOfUse() chooses a mode as well, so the case's own mode has to be set after it.
        timeOfUse();
        Environment.Tariff.newest().Prices.SimpleRate = 3;
        Environment.Tariff.newest().Prices.Mode = c.mode;
        QList<TCollectData> zero = {
            Row({.meter = "2", .time = c.time, .power = 1, .sumEnergy = 500, .energy = 4, .cost = 9, .type = -1})};
        QList<TCollectData> two = {
            Row({.meter = "3", .time = c.time, .power = 1, .sumEnergy = 500, .energy = 4, .cost = 9, .type = -1})};
        PriceRows(CurrentTariff(), c.table, zero);
        PriceRows(CurrentTariff(), c.table, two);
        // Code 0 gives a known cost of 0, not an unknown one. The 9 the rows came with is
        // overwritten, and the load's rate of 3 does not apply: meter 3 earns 4 × 2 = 8, not 12.
        EXPECT_DOUBLE_EQ(Value(zero.first().Cost), 0.0) << c.time;
        EXPECT_DOUBLE_EQ(Value(two.first().Cost), 8.0) << c.time;
    }
}

// A generation meter's kWh earns the basic settings' fee of its kind; without a fee in the
// file, its generation type's code.
TEST_F(IngestionTest, GenerationEarnsTheFeeOfItsKindOrItsCodeWithoutOne)
{
    const QString section = GatewayKeySection(Gw);
    // Writes the kind under the gateway's section, where each meter has a key with its number in
    // it.
    const auto kind = [&](int meter, const char* name) {
        WriteNetwork(section, QStringLiteral("Met%1_LoadOrGenerationType").arg(meter), T(name));
    };
    kind(2, "Solar");
    kind(3, "Wind");
    kind(4, "Hydro");
    // The codes of the three kinds. They differ from each other and from the fees set later, so a
    // cost tells which factor was used.
    WriteNetwork(QStringLiteral("const"), QStringLiteral("Solar"), QStringLiteral("2"));
    WriteNetwork(QStringLiteral("const"), QStringLiteral("Wind"), QStringLiteral("3"));
    WriteNetwork(QStringLiteral("const"), QStringLiteral("Hydro"), QStringLiteral("4"));
    const auto earned = [](const char* meter, TStoreTable table, const char* time) {
        // Energy and power differ widely, so a cost worked out from the power would not pass: 6.04
        // × 2 = 12.08 for solar, 6.04 × 3 = 18.12 for wind.
        QList<TCollectData> rows = {
            Row({.meter = meter, .time = time, .power = 0.252, .sumEnergy = 900, .energy = 6.04, .type = -1})};
        PriceRows(CurrentTariff(), table, rows);
        return Value(rows[0].Cost);
    };
    Environment.Tariff.newest().Prices.SimpleRate = 0.3; // never applies to generation

    // A settings file that holds no fee (one of the Windows program's): the codes.
    home.write(QStringLiteral("inifiles/SystemBasic.ini"), "[Gateway]\r\nCurrencyUnit=USD\r\n");
    EXPECT_NEAR(earned("2", TStoreTable::MinuteData, "2011-03-10 12:00:00"), 12.08, 1e-12);
    EXPECT_NEAR(earned("3", TStoreTable::MinuteData, "2011-03-10 12:00:00"), 18.12, 1e-12);

    // Only now are there fees, as the two checks before need a file without them. Nothing is
    // loaded again in between, so the next pricing has to find the new values by itself. Hydro
    // gets no fee and stays at its code, 6.04 × 4 = 24.16.
    WriteSystemBasic(QStringLiteral("Gateway"), QStringLiteral("SolarFeedbackFee"), QStringLiteral("0.15"));
    WriteSystemBasic(QStringLiteral("Gateway"), QStringLiteral("WindFeedbackFee"), QStringLiteral("0.1"));
    // The mode prices load only, so what is earned has to be the same in each mode and table. 1
    // January suits all three tables, as a year's row starts there too.
    for (const quint8 mode : {Simple, Tiered, TimeOfUse}) {
        Environment.Tariff.newest().Prices.Mode = mode;
        for (const TStoreTable table : {TStoreTable::MinuteData, TStoreTable::DayData, TStoreTable::YearData}) {
            SCOPED_TRACE(std::string(TableName(table)) + " mode " + std::to_string(mode));
            EXPECT_NEAR(earned("2", table, "2011-01-01 00:00:00"), 0.906, 1e-12); // 6.04 × 0.15
            EXPECT_NEAR(earned("3", table, "2011-01-01 00:00:00"), 0.604, 1e-12);
            EXPECT_NEAR(earned("4", table, "2011-01-01 00:00:00"), 24.16, 1e-12); // no fee for its kind
        }
    }
}

TEST_F(IngestionTest, PricesByModeAndResolution)
{
    // The dearer slice runs from 07:00 to 09:00 at 0.5, the rest of the day costs 0.1. The times
    // probe its ends: 07:00 and 08:59 are inside, 2 × 0.5 = 1.0, and 09:00 is outside, 2 × 0.1 =
    // 0.2. The month of 150 kWh costs 10 + 50 = 60.
    const struct {
        quint8 mode;
        TStoreTable table;
        const char* time;
        double energy;
        double cost;
    } cases[] = {
        {Simple, TStoreTable::MinuteData, "2011-03-16 08:00:00", 2, 0.5},
        {Simple, TStoreTable::YearData, "2011-01-01 00:00:00", 2, 0.5},
        {TimeOfUse, TStoreTable::MinuteData, "2011-03-16 08:59:00", 2, 1.0},
        {TimeOfUse, TStoreTable::HourData, "2011-03-16 09:00:00", 2, 0.2},
        {Tiered, TStoreTable::MonthData, "2011-03-01 00:00:00", 150,
         100 * 0.1 + 50 * 1.0},                                      // its own energy is the total
        {9, TStoreTable::MinuteData, "2011-03-16 07:00:00", 2, 1.0}, // an unknown mode prices by time
    };
    for (const auto& c : cases) {
        timeOfUse();
        // Both sets of prices are loaded, the slices and the bands, so a case that used the wrong
        // one would give another cost. Each of the two calls sets a mode, so the case's mode comes
        // last.
        tiered();
        Environment.Tariff.newest().Prices.Mode = c.mode;
        Environment.Tariff.newest().Prices.SimpleRate = 0.25;
        QList<TCollectData> rows = {
            Row({.meter = "1", .time = c.time, .power = 1, .sumEnergy = 1000, .energy = c.energy})};
        PriceRows(CurrentTariff(), c.table, rows);
        EXPECT_DOUBLE_EQ(Value(rows.first().Cost), c.cost) << int(c.mode) << " " << c.time;
    }
}

TEST_F(IngestionTest, TimeOfUseDayMonthAndYearAddUpTheFinerCosts)
{
    timeOfUse();
    // Priced and written as a run does, each table's first reading aside.
    const auto store = [](TStoreTable table, QList<TCollectData>& rows) {
        // Pricing comes before writing: the next coarser table adds up the costs it finds stored,
        // and these have to be there by then.
        PriceRows(CurrentTariff(), table, rows);
        InsertRows(table, rows);
    };
    // The first two hours cost 0.61728 and 0.1. Together they hold 2.23456 kWh, more than the
    // day's own 2.2, so nothing is left over for the base rate. The 100 kWh of the 17th would add
    // 50 to the day if they were counted.
    TAHourData hours = {
        Row({.meter = "1", .time = "2011-03-16 07:00:00", .power = 1, .sumEnergy = 1, .energy = 1.23456}),
        Row({.meter = "1", .time = "2011-03-16 12:00:00", .power = 1, .sumEnergy = 2, .energy = 1}),
        Row({.meter = "1", .time = "2011-03-17 07:00:00", .power = 1, .sumEnergy = 3, .energy = 100})};
    store(TStoreTable::HourData, hours);
    TADayData days = {Row({.meter = "1", .time = "2011-03-16 00:00:00", .power = 1, .sumEnergy = 2, .energy = 2.2})};
    store(TStoreTable::DayData, days);
    EXPECT_DOUBLE_EQ(Value(days.first().Cost), 0.7173); // 1.23456 × 0.5 + 0.1, to 4 decimals; the next day left out

    // 28 February lies just before the month and 31 March is its last day, so the two rows probe
    // its ends: the 5 stays out, the 2 counts.
    InsertRow(TStoreTable::DayData, Row({.meter = "1", .time = "2011-02-28 00:00:00", .power = 1, .cost = 5}));
    InsertRow(TStoreTable::DayData, Row({.meter = "1", .time = "2011-03-31 00:00:00", .power = 1, .cost = 2}));
    InsertRow(TStoreTable::DayData,
              Row({.meter = "2", .time = "2011-03-20 00:00:00", .power = 1, .cost = 40})); // another meter
    TAMonthData months = {Row({.meter = "1", .time = "2011-03-01 00:00:00", .power = 1})};
    store(TStoreTable::MonthData, months);
    // 0.7173 from the 16th and 2 from the 31st. Meter 2's 40 stays out.
    EXPECT_DOUBLE_EQ(Value(months.first().Cost), 2.7173);

    TAYearData years = {Row({.meter = "1", .time = "2011-01-01 00:00:00", .power = 1})};
    // A year adds up its stored months in tiered mode too: the only month is March, so its cost is
    // the year's.
    Environment.Tariff.newest().Prices.Mode = Tiered;
    store(TStoreTable::YearData, years);
    EXPECT_DOUBLE_EQ(Value(years.first().Cost), 2.7173);
}

TEST_F(IngestionTest, ASliceEndingAtMidnightPricesTheDaysLastMinuteAndHour)
{
    timeOfUse();
    // The third slice, 22:00 to midnight at 0.9, joins the two that timeOfUse() sets. Its dates
    // are in April and the rows' in March: only the time of day matters.
    Environment.Tariff.newest().Prices.RateCount = 3;
    Environment.Tariff.newest().Prices.Rates[2].Cost = 0.9;
    Environment.Tariff.newest().Prices.Rates[2].StartTime = MakeDateTime(2011, 4, 23, 22, 0);
    // As a plain time of day the end lies before the start. It has to be read as the end of the
    // day, or no minute would fall into the slice.
    Environment.Tariff.newest().Prices.Rates[2].EndTime = MakeDateTime(2011, 4, 23, 0, 0); // 24:00
    QList<TCollectData> minutes = {Row({.meter = "1", .time = "2011-03-16 21:59:00", .power = 1, .energy = 2}),
                                   Row({.meter = "1", .time = "2011-03-16 23:59:00", .power = 1, .energy = 2}),
                                   Row({.meter = "1", .time = "2011-03-17 00:00:00", .power = 1, .energy = 2})};
    PriceRows(CurrentTariff(), TStoreTable::MinuteData, minutes);
    EXPECT_NEAR(Value(minutes[0].Cost), 0.2, 1e-12);
    // 2 × 0.9, as the slice covers the day's last minute. The minute after it, 00:00 of the 17th,
    // is outside and costs 2 × 0.1.
    EXPECT_NEAR(Value(minutes[1].Cost), 1.8, 1e-12); // was 0.2, at the base rate
    EXPECT_NEAR(Value(minutes[2].Cost), 0.2, 1e-12);
    QList<TCollectData> hours = {Row({.meter = "1", .time = "2011-03-16 23:00:00", .power = 1, .energy = 3})};
    PriceRows(CurrentTariff(), TStoreTable::HourData, hours);
    EXPECT_NEAR(Value(hours[0].Cost), 2.7, 1e-12);
}

TEST_F(IngestionTest, TieredMinutesCountFromTheReadingBeforeTheMonth)
{
    tiered();
    // Stored: the last reading of February.
    InsertRow(TStoreTable::MinuteData,
              Row({.meter = "1", .time = "2011-02-28 23:59:00", .power = 1, .sumEnergy = 5000, .energy = 1}));
    InsertRow(TStoreTable::HourData,
              Row({.meter = "1", .time = "2011-02-28 22:00:00", .power = 1, .sumEnergy = 4990, .energy = 10}));
    TAMinuteData rows = {
        Row({.meter = "1", .time = "2011-03-01 00:00:00", .power = 1, .sumEnergy = 5010, .energy = 10}), // total 10:
                                                                                                         // band 1
        Row({.meter = "1", .time = "2011-03-31 23:59:00", .power = 1, .sumEnergy = 5150, .energy = 10}), // total 150:
                                                                                                         // band 2
        Row({.meter = "1",
             .time = "2011-04-01 00:00:00",
             .power = 1,
             .sumEnergy = 5160,
             .energy = 10}), // April counts from March's last reading
        Row({.meter = "1",
             .time = "2011-04-01 00:01:00",
             .power = 1,
             .sumEnergy = 5265,
             .energy = 105}), // 115 in April: 15 in band 2, 90 in band 1
    };
    // The rows are priced before any of them is stored, so April has to find March's last reading,
    // 5150, within the batch. A row's cost depends on where its energy ends in the month's total:
    // the second ends at 5150 - 5000 = 150 kWh, so its 10 kWh lie wholly above 100 and cost 10.0.
    PriceRows(CurrentTariff(), TStoreTable::MinuteData, rows);
    // Stored now, as the hour priced below takes March's last minute from the table.
    InsertRows(TStoreTable::MinuteData, rows);
    EXPECT_DOUBLE_EQ(Value(rows[0].Cost), 1.0);
    EXPECT_DOUBLE_EQ(Value(rows[1].Cost), 10.0);
    EXPECT_DOUBLE_EQ(Value(rows[2].Cost), 1.0);
    EXPECT_DOUBLE_EQ(Value(rows[3].Cost), 15 * 1.0 + 90 * 0.1);

    // Hour rows of April priced later find the stored March minute as their reference.
    TAHourData hours = {
        Row({.meter = "1", .time = "2011-04-01 05:00:00", .power = 1, .sumEnergy = 5300, .energy = 35})};
    // 5300 - 5150 = 150 kWh in April, of which the row's own 35 are the last.
    PriceRows(CurrentTariff(), TStoreTable::HourData, hours);
    EXPECT_DOUBLE_EQ(Value(hours[0].Cost), 35.0); // total 150: d = 50 ≥ 35, all in band 2
}

TEST_F(IngestionTest, TieredFirstMonthOfANewDatabaseCountsFromItsFirstReading)
{
    tiered();
    // Nothing is stored before March, so the month counts from this batch's own first reading.
    // Counted from 0, the second row would stand at 80 001 kWh and cost 1.0 in the second band
    // instead of 0.1.
    TAMinuteData rows = {
        Row({.meter = "1", .time = "2011-03-05 10:00:00", .power = 1, .sumEnergy = 80000, .energy = 80000}),
        Row({.meter = "1", .time = "2011-03-05 10:01:00", .power = 1, .sumEnergy = 80001, .energy = 1})};
    StoreMinuteRows(CurrentTariff(), rows);
    EXPECT_EQ(rows[0].Cost, std::nullopt); // the first reading measures nothing
    EXPECT_DOUBLE_EQ(Value(rows[1].Cost), 0.1);
    // A later run in the same month finds the first stored reading.
    TAMinuteData later = {
        Row({.meter = "1", .time = "2011-03-20 10:00:00", .power = 1, .sumEnergy = 80150, .energy = 1})};
    // 80150 - 80000 = 150 kWh since the first reading, so the row's 1 kWh lies in the second band.
    PriceRows(CurrentTariff(), TStoreTable::MinuteData, later);
    EXPECT_DOUBLE_EQ(Value(later[0].Cost), 1.0);
}

TEST_F(IngestionTest, TieredReferenceIsTheNewestReadingOfAnyResolution)
{
    tiered();
    // Minute rows stopped on the 10th; the gateway's hour history goes on to the 28th.
    InsertRow(TStoreTable::MinuteData,
              Row({.meter = "1", .time = "2011-02-10 12:00:00", .power = 1, .sumEnergy = 4000, .energy = 1}));
    InsertRow(TStoreTable::HourData,
              Row({.meter = "1", .time = "2011-02-28 23:00:00", .power = 1, .sumEnergy = 4990, .energy = 1}));
    InsertRow(TStoreTable::DayData,
              Row({.meter = "1", .time = "2011-02-28 00:00:00", .power = 1, .sumEnergy = 4995, .energy = 1}));
    TAMinuteData rows = {
        Row({.meter = "1", .time = "2011-03-02 10:00:00", .power = 1, .sumEnergy = 5090, .energy = 10})};
    // The row goes from 90 to 100 kWh and ends exactly on the threshold, which still belongs to
    // the first band. Counted from the minute row's 4000 the month would stand at 1090 kWh and the
    // row would cost 10.0.
    PriceRows(CurrentTariff(), TStoreTable::MinuteData, rows);
    EXPECT_DOUBLE_EQ(Value(rows[0].Cost), 1.0); // 100 since the 23:00 hour: still band 1
}

// A meter reset on 10 March: its reading falls from 1 090 to 2, the day's hours measured
// 9 kWh. The month's use goes on from what it knew (99 kWh after the 10th), not from the
// reading less February's 1 000, which would be negative and price every row after the
// reset in the first band. 100 / 200 / 300 kWh at 0.1 / 0.2 / 0.3 / 0.4.
TEST_F(IngestionTest, TieredRowsAfterANewCountGoOnFromTheMonthsUseSoFar)
{
    Environment.Tariff.newest().Prices.Mode = Tiered;
    Environment.Tariff.newest().Prices.TierCount = 4;
    Environment.Tariff.newest().Prices.TieredThresholds = {100, 200, 300, 0};
    Environment.Tariff.newest().Prices.TieredRates = {0.1, 0.2, 0.3, 0.4};
    InsertRow(TStoreTable::DayData,
              Row({.meter = "1", .time = "2011-02-28 00:00:00", .power = 1, .sumEnergy = 1000, .energy = 10}));
    // These two hours are all that is known of the 10th: 4.5 + 4.5 = 9 kWh, which the day takes as
    // its energy since its own reading has fallen.
    InsertRows(TStoreTable::HourData,
               {Row({.meter = "1", .time = "2011-03-10 05:00:00", .power = 1, .sumEnergy = 1094.5, .energy = 4.5}),
                Row({.meter = "1", .time = "2011-03-10 06:00:00", .power = 1, .sumEnergy = 1099, .energy = 4.5})});
    // 1 to 9 March 10 kWh a day (readings 1 010 … 1 090), the 10th reads 2, then 10 kWh a
    // day again (readings 12 … 112 on the 21st).
    TADayData days;
    for (int d = 1; d <= 21; ++d) {
        // The 9th reads 1090, the 10th 2, the 11th 12 and the 21st 112. After the fall the
        // readings are all far below February's 1000.
        const double reading = d < 10 ? 1000 + 10 * d : 2 + 10 * (d - 10);
        days << Row({.meter = "1",
                     .time = qPrintable(QStringLiteral("2011-03-%1 00:00:00").arg(d, 2, 10, QChar(u'0'))),
                     .sumEnergy = reading});
    }
    // The rows come without energy. Each day gets the growth of its reading, the 10th its hours'
    // sum, and the use of the month is carried from row to row for the bands.
    StoreDayRows(CurrentTariff(), days);
    // The costs below rest on these 9 kWh, so a wrong value stops the test here.
    ASSERT_EQ(Value(days[9].Energy), 9.0); // what the 10th's hours measured
    // The use after each day: 10 … 90, 99, 109 … 209.
    EXPECT_NEAR(Value(days[8].Cost), 1.0, 1e-9);  // 80 → 90
    EXPECT_NEAR(Value(days[9].Cost), 0.9, 1e-9);  // 90 → 99
    EXPECT_NEAR(Value(days[10].Cost), 1.9, 1e-9); // 99 → 109: 1 at 0.1, 9 at 0.2
    EXPECT_NEAR(Value(days[19].Cost), 2.0, 1e-9); // 189 → 199
    EXPECT_NEAR(Value(days[20].Cost), 2.9, 1e-9); // 199 → 209: 1 at 0.2, 9 at 0.3
    double month = 0;
    for (const TCollectData& day : days)
        month += Value(day.Cost);
    // 20 days of 10 kWh and one of 9 make 209 kWh: 10 + 20 + 2.7.
    EXPECT_NEAR(month, 32.7, 1e-9); // 100 at 0.1, 100 at 0.2, 9 at 0.3
    // A later run's hour and minute of the 22nd go on from the 209 kWh of the stored days.
    InsertRow(TStoreTable::HourData,
              Row({.meter = "1", .time = "2011-03-21 23:00:00", .sumEnergy = 112, .energy = 0.5}));
    // The row of 23:00 on the 21st, stored above, gives this hour its starting reading: 117 - 112
    // = 5 kWh. The month's use comes from the stored days, as the reading of 117 alone no longer
    // tells it.
    TAHourData hours = {Row({.meter = "1", .time = "2011-03-22 00:00:00", .sumEnergy = 117})};
    StoreHourRows(CurrentTariff(), hours);
    EXPECT_NEAR(Value(hours[0].Cost), 1.5, 1e-9); // 209 → 214 at 0.3
    InsertRow(TStoreTable::MinuteData,
              Row({.meter = "1", .time = "2011-03-22 00:59:00", .sumEnergy = 117, .energy = 0.1}));
    // The minute before read 117, so this one holds 0.5 kWh. The use before it is the days' 209
    // kWh and the 5 kWh of the hour just stored, so both tables count, one after the other.
    TAMinuteData minutes = {Row({.meter = "1", .time = "2011-03-22 01:00:00", .sumEnergy = 117.5})};
    StoreMinuteRows(CurrentTariff(), minutes);
    EXPECT_NEAR(Value(minutes[0].Cost), 0.15, 1e-9); // 214 → 214.5 at 0.3
}

// 100 / 200 / 300 kWh at 0.1 / 0.2 / 0.3 / 0.4: a month costs what its days cost, a
// year what its months cost.
TEST_F(IngestionTest, TieredMonthCostsItsDaysAndAYearItsMonths)
{
    Environment.Tariff.newest().Prices.Mode = Tiered;
    Environment.Tariff.newest().Prices.TierCount = 4;
    Environment.Tariff.newest().Prices.TieredThresholds = {100, 200, 300, 0};
    Environment.Tariff.newest().Prices.TieredRates = {0.1, 0.2, 0.3, 0.4};
    // The readings before: the meter read 10000 kWh as February began.
    InsertRow(TStoreTable::DayData,
              Row({.meter = "1", .time = "2011-01-31 00:00:00", .power = 1, .sumEnergy = 10000, .energy = 12}));
    InsertRow(TStoreTable::MonthData,
              Row({.meter = "1", .time = "2010-12-01 00:00:00", .power = 1, .sumEnergy = 9510.653, .energy = 400}));
    InsertRow(TStoreTable::YearData,
              Row({.meter = "1", .time = "2010-01-01 00:00:00", .power = 1, .sumEnergy = 9510.653, .energy = 4000}));

    // The month's use starts at the 10000 read at the end of January. A row that crosses
    // thresholds is split at each: 50 to 250 is 50 at 0.1, 100 at 0.2 and 50 at 0.3.
    TADayData days = {
        Row({.meter = "1", .time = "2011-02-01 00:00:00", .power = 1, .sumEnergy = 10050, .energy = 50}), // 0 → 50: 5
        Row({.meter = "1",
             .time = "2011-02-02 00:00:00",
             .power = 1,
             .sumEnergy = 10250,
             .energy = 200}), // 50 → 250, three bands: 5 + 20 + 15
        Row({.meter = "1",
             .time = "2011-02-03 00:00:00",
             .power = 1,
             .sumEnergy = 10350,
             .energy = 100}), // 250 → 350, two bands: 15 + 20
        Row({.meter = "1",
             .time = "2011-02-04 00:00:00",
             .power = 1,
             .sumEnergy = 10393.578,
             .energy = 43.578}), // 350 → 393.578: 17.4312
    };
    StoreDayRows(CurrentTariff(), days);
    // Together 97.4312, what the month of February has to cost below.
    const std::array<double, 4> dayCosts = {5, 40, 35, 17.4312};
    for (size_t i = 0; i < dayCosts.size(); ++i)
        EXPECT_NEAR(Value(days[qsizetype(i)].Cost), dayCosts[i], 1e-9) << days[qsizetype(i)].CollectTime.toStdString();

    TAMonthData months = {
        Row({.meter = "1",
             .time = "2011-01-01 00:00:00",
             .power = 1,
             .sumEnergy = 10000,
             .energy = 489.347}), // 60 + 189.347 × 0.4
        Row({.meter = "1",
             .time = "2011-02-01 00:00:00",
             .power = 1,
             .sumEnergy = 10393.578,
             .energy = 393.578}), // was 127.43: the days' 97.4312
        Row({.meter = "1", .time = "2011-03-01 00:00:00", .power = 1, .sumEnergy = 10448.578, .energy = 55}),
    };
    // Each month starts again at the first band. February's 393.578 kWh cost 60 for the first 300
    // and 93.578 × 0.4 = 37.4312 for the rest, the same as its four days. March stays in the first
    // band, 55 × 0.1.
    StoreMonthRows(CurrentTariff(), months);
    EXPECT_NEAR(Value(months[0].Cost), 135.7388, 1e-9);
    EXPECT_NEAR(Value(months[1].Cost), 97.4312, 1e-9);
    EXPECT_NEAR(Value(months[2].Cost), 5.5, 1e-9);

    TAYearData years = {
        Row({.meter = "1", .time = "2011-01-01 00:00:00", .power = 1, .sumEnergy = 10448.578, .energy = 937.925})};
    // Has to come after the months are stored, as the year adds up their costs: 135.7388 + 97.4312
    // + 5.5 = 238.67. Its 937.925 kWh put through the bands at once, as if used in one month,
    // would cost 315.17.
    StoreYearRows(CurrentTariff(), years);
    EXPECT_DOUBLE_EQ(Value(years[0].Cost), 238.67); // was 298.67
}

TEST_F(IngestionTest, SumCostBetweenIncludesBothEnds)
{
    // Four hours of equal cost, so the sum tells how many were counted: 0.2223 is two, 10:00 and
    // 11:00. It also shows that rounding to four decimals comes after adding, as two costs rounded
    // first would give 0.2222 or 0.2224.
    for (const char* time :
         {"2011-03-16 09:00:00", "2011-03-16 10:00:00", "2011-03-16 11:00:00", "2011-03-16 12:00:00"})
        InsertRow(TStoreTable::HourData, Row({.meter = "1", .time = time, .power = 1, .cost = 0.11115}));
    InsertRow(TStoreTable::HourData, Row({.meter = "2", .time = "2011-03-16 10:00:00", .power = 1, .cost = 1}));
    const QDateTime from = MakeDateTime(2011, 3, 16, 10), to = MakeDateTime(2011, 3, 16, 11);
    EXPECT_DOUBLE_EQ(SumCostBetween(TStoreTable::HourData, Gw, QStringLiteral("1"), from, to), 0.2223);
    // Without a meter the sum runs over all meters of the gateway, so meter 2's 1 joins in.
    EXPECT_DOUBLE_EQ(SumCostBetween(TStoreTable::HourData, Gw, QString(), from, to), 1.2223);
    // No day row is stored, and the sum of nothing is 0.
    EXPECT_DOUBLE_EQ(SumCostBetween(TStoreTable::DayData, Gw, QString(), from, to), 0.0);
}

} // namespace
} // namespace korvex
