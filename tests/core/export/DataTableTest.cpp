#include "core/export/DataTable.h"
#include "../store/StoreFixture.h"
#include "core/store/DayFigures.h"
#include "core/store/Ingestion.h"
#include "core/store/StoreMigration.h"

using namespace Qt::Literals::StringLiterals;

namespace korvex {
namespace {

using test::Gw;
using test::Row;
using test::StoreTest;
using test::T;

QString Text(const QDateTime& t)
{
    return DateTimeToText(t);
}

TEST(DataTable, RangeOfEachResolution)
{
    const QDate leapDay(2012, 2, 15), plainFeb(2011, 2, 10), december(2011, 12, 31);
    const struct {
        TDataResolution resolution;
        QDate date;
        TStoreTable table;
        const char* from;
        const char* to;
    } cases[] = {
        {TDataResolution::Minute, leapDay, TStoreTable::MinuteData, "2012-02-15 00:00:00", "2012-02-15 23:59:59"},
        {TDataResolution::Hour, leapDay, TStoreTable::HourData, "2012-02-01 00:00:00", "2012-02-29 23:00:00"},
        {TDataResolution::Hour, plainFeb, TStoreTable::HourData, "2011-02-01 00:00:00", "2011-02-28 23:00:00"},
        {TDataResolution::Day, leapDay, TStoreTable::DayData, "2012-02-01 00:00:00", "2012-02-29 00:00:00"},
        {TDataResolution::Day, december, TStoreTable::DayData, "2011-12-01 00:00:00", "2011-12-31 00:00:00"},
        {TDataResolution::Week, leapDay, TStoreTable::WeekData, "2012-01-01 00:00:00", "2012-12-31 00:00:00"},
        {TDataResolution::Month, plainFeb, TStoreTable::MonthData, "2011-01-01 00:00:00", "2011-12-31 00:00:00"},
        {TDataResolution::Year, leapDay, TStoreTable::YearData, "2012-01-01 00:00:00", "2012-12-31 00:00:00"},
    };
    for (const auto& c : cases) {
        const TDataRange range = DataRange(c.resolution, c.date);
        SCOPED_TRACE(static_cast<int>(c.resolution));
        EXPECT_EQ(range.table, c.table);
        EXPECT_EQ(Text(range.from), T(c.from));
        EXPECT_EQ(Text(range.to), T(c.to));
    }
    EXPECT_EQ(DataResolutionAt(4), TDataResolution::Month);
    EXPECT_EQ(DataResolutionAt(-1), TDataResolution::Day); // nothing selected
    EXPECT_EQ(DataResolutionAt(6), TDataResolution::Day);
}

TEST(DataTable, ColumnsWidthsAndTimeCutsOfEachResolution)
{
    TCollectData row;
    row.CollectTime = QStringLiteral("2012-02-29 23:45:00");
    row.Power = 1.5;
    row.Energy = -0.025; // net: the generation was larger
    row.Cost = 0.1;
    const struct {
        TDataResolution resolution;
        QStringList header;
        QList<int> widths;
        QStringList cells;
    } cases[] = {
        {TDataResolution::Minute,
         {u"NO."_s, u"Minute"_s, u"kW"_s, u"kWh"_s, u"Cost"_s},
         {52, 115, 96, 97, 122},
         {u"1"_s, u"2012-02-29 23:45"_s, u"1.5"_s, u"-0.025"_s, u"0.1"_s}},
        {TDataResolution::Hour,
         {u"NO."_s, u"Hour"_s, u"kWh"_s, u"Cost"_s},
         {52, 149, 140, 141},
         {u"1"_s, u"2012-02-29 23:45"_s, u"-0.025"_s, u"0.1"_s}},
        {TDataResolution::Day,
         {u"NO."_s, u"Day"_s, u"kWh"_s, u"Cost"_s},
         {52, 149, 140, 141},
         {u"1"_s, u"2012-02-29"_s, u"-0.025"_s, u"0.1"_s}},
        {TDataResolution::Week,
         {u"NO."_s, u"Week"_s, u"kWh"_s, u"Cost"_s},
         {52, 149, 140, 141},
         {u"1"_s, u"2012-02-29"_s, u"-0.025"_s, u"0.1"_s}},
        {TDataResolution::Month,
         {u"NO."_s, u"Month"_s, u"kWh"_s, u"Cost"_s},
         {52, 149, 140, 141},
         {u"1"_s, u"2012-02"_s, u"-0.025"_s, u"0.1"_s}},
        {TDataResolution::Year,
         {u"NO."_s, u"Year"_s, u"kWh"_s, u"Cost"_s},
         {52, 149, 140, 141},
         {u"1"_s, u"2012"_s, u"-0.025"_s, u"0.1"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header[1].toStdString());
        const TDataTable table = BuildDataTable(c.resolution, TDataCaptions(), {row, row});
        ASSERT_EQ(table.columns.size(), c.header.size());
        QStringList header, cells;
        QList<int> widths;
        for (int col = 0; col < table.columns.size(); ++col) {
            header << table.text(0, col);
            widths << table.columns[col].width;
            cells << table.text(1, col);
        }
        EXPECT_EQ(header, c.header);
        EXPECT_EQ(widths, c.widths);
        EXPECT_EQ(cells, c.cells);
        EXPECT_EQ(table.text(2, 0), u"2");      // row numbers from 1
        EXPECT_EQ(table.text(3, 0), QString()); // outside the table
        EXPECT_EQ(table.text(1, table.columns.size()), QString());
    }
    const TDataTable empty = BuildDataTable(TDataResolution::Day, TDataCaptions(), {});
    EXPECT_TRUE(empty.rows.isEmpty());
    EXPECT_EQ(empty.text(0, 1), u"Day");
}

TEST_F(StoreTest, DataTypeItemsAreAlwaysSix)
{
    const QStringList builtIn{u"minute"_s, u"hour"_s, u"day"_s, u"week"_s, u"month"_s, u"year"_s};
    EXPECT_EQ(DataTypeItems(), builtIn);
    const std::pair<const char*, QStringList> cases[] = {
        {"Minute,Stunde,Tag", {u"Minute"_s, u"Stunde"_s, u"Tag"_s, u"week"_s, u"month"_s, u"year"_s}},
        {"1,2,3,4,5,6,7,8", {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s}},
    };
    for (const auto& [setting, items] : cases) {
        WriteIniString(u"SystemData"_s, u"DataTypes"_s, T(setting), ResourceIniPath());
        EXPECT_EQ(DataTypeItems(), items) << setting;
    }
}

TEST_F(StoreTest, ReadDataTableListsTheTotalsOfTheResolutionsRange)
{
    setMeterCodes(2, -1, 1); // meter 2 generates
    InsertRows(TStoreTable::HourData,
               {Row({.meter = "1", .time = "2012-01-31 23:00:00", .power = 1, .energy = 9}),
                Row({.meter = "1", .time = "2012-02-01 00:00:00", .power = 1, .energy = 2, .cost = 0.5}),
                Row({.meter = "2", .time = "2012-02-01 00:00:00", .power = 1, .energy = 0.5, .cost = 0.25, .type = -1}),
                Row({.meter = "1", .time = "2012-02-29 23:00:00", .power = 1, .energy = 3}),
                Row({.meter = "1", .time = "2012-03-01 00:00:00", .power = 1, .energy = 9})});
    InsertRows(TStoreTable::MinuteData, {Row({.meter = "1", .time = "2012-02-29 00:00:00", .power = 2, .energy = 1}),
                                         Row({.meter = "1", .time = "2012-02-29 23:59:00", .power = 3, .energy = 1}),
                                         Row({.meter = "1", .time = "2012-03-01 00:00:00", .power = 4, .energy = 1})});
    WriteIniString(u"SystemData"_s, u"Hour"_s, u"Stunde"_s, ResourceIniPath());

    TDataTable hours = ReadDataTable(TDataResolution::Hour, QDate(2012, 2, 15), Gw);
    ASSERT_EQ(hours.rows.size(), 2);
    EXPECT_EQ(hours.text(0, 1), u"Stunde");
    EXPECT_EQ(hours.rows[0].time, u"2012-02-01 00:00");
    EXPECT_EQ(hours.rows[0].values,
              (QList<std::optional<double>>{1.5, 0.25})); // net energy and cost: was 0.75, the feed-in added
    EXPECT_EQ(hours.rows[1].time, u"2012-02-29 23:00");

    const TDataTable minutes = ReadDataTable(TDataResolution::Minute, QDate(2012, 2, 29), Gw);
    ASSERT_EQ(minutes.rows.size(), 2);
    EXPECT_EQ(minutes.rows[1].time, u"2012-02-29 23:59");
    EXPECT_EQ(minutes.rows[1].values, (QList<std::optional<double>>{3, 1, 0}));

    // No gateway selected: the header only, nothing to report.
    EXPECT_TRUE(ReadDataTable(TDataResolution::Hour, QDate(2012, 2, 15), QString()).rows.isEmpty());
}

// A minute's energy and cost are a few thousandths: the cells keep three significant
// digits instead of showing 0.006 and 0, and never an exponent.
TEST_F(StoreTest, AMinutesSmallFiguresKeepTheirDigits)
{
    InsertRows(
        TStoreTable::MinuteData,
        {Row({.meter = "1", .time = "2012-02-29 07:42:00", .power = 0.3564, .energy = 0.0061234, .cost = 0.00085728}),
         Row({.meter = "1", .time = "2012-02-29 07:43:00", .power = 1.2675, .energy = 0.0000812, .cost = 0.0000114})});
    const TDataTable minutes = ReadDataTable(TDataResolution::Minute, QDate(2012, 2, 29), Gw);
    ASSERT_EQ(minutes.rows.size(), 2);
    EXPECT_EQ(minutes.text(1, 2), u"0.356");
    EXPECT_EQ(minutes.text(1, 3), u"0.00612");
    EXPECT_EQ(minutes.text(1, 4), u"0.000857");
    EXPECT_EQ(minutes.text(2, 2), u"1.268"); // from 1 up: three decimals, half to even
    EXPECT_EQ(minutes.text(2, 3), u"0.0000812");
    EXPECT_EQ(minutes.text(2, 4), u"0.0000114");
}

// Where a meter generates, each row also says what went through the grid and what of
// the solar the house used. Meter 1 draws, meter 2 (solar) makes, in two minutes of 16
// March 10:00 – 10:01 and, rolled up, the whole 15th:
//   10:00  load 0.030, solar 0.050: 0.020 fed in, 0.030 used at home
//   10:01  load 0.040, solar 0.010: 0.030 drawn,  0.010 used at home
//   15th   1 440 minutes of load 0.010, solar 0.002: 11.52 drawn, 2.88 used at home,
//          all of the 2.88 made (100 %), 2.88 of the 14.4 used (20 %)
// A minute nobody knows has empty cells, not zeros; so has the 16th, whose three minutes
// up to its newest are not the day's flows.
TEST_F(StoreTest, WhereAMeterGeneratesEachRowSaysWhatWentThroughTheGrid)
{
    WriteNetwork(GatewayKeySection(Gw), T("MetNums"), T("2"));
    WriteNetwork(GatewayKeySection(Gw), T("Met2_ElectricType"), T("Generation"));
    QList<TCollectData> day;
    for (int m = 0; m < 24 * 60; ++m) {
        const QString t = Text(TextToDateTime(T("2011-03-15 00:00:00")).addSecs(60LL * m));
        day << Row({.meter = "1", .power = 1, .energy = 0.010})
            << Row({.meter = "2", .power = 1, .energy = 0.002, .type = -1});
        day[day.size() - 2].CollectTime = day[day.size() - 1].CollectTime = t;
    }
    InsertRows(TStoreTable::MinuteData, day);
    InsertRows(TStoreTable::MinuteData,
               {Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 1, .energy = 0.030}),
                Row({.meter = "2", .time = "2011-03-16 10:00:00", .power = 1, .energy = 0.050, .type = -1}),
                Row({.meter = "1", .time = "2011-03-16 10:01:00", .power = 1, .energy = 0.040}),
                Row({.meter = "2", .time = "2011-03-16 10:01:00", .power = 1, .energy = 0.010, .type = -1}),
                Row({.meter = "1", .time = "2011-03-16 10:02:00", .power = 1, .energy = 0.040})});
    InsertRows(TStoreTable::DayData,
               {Row({.meter = "1", .time = "2011-03-15 00:00:00", .power = 1, .energy = 0.010}),
                Row({.meter = "2", .time = "2011-03-15 00:00:00", .power = 1, .energy = 0.002, .type = -1}),
                Row({.meter = "1", .time = "2011-03-16 00:00:00", .power = 1, .energy = 0.110}),
                Row({.meter = "2", .time = "2011-03-16 00:00:00", .power = 1, .energy = 0.060, .type = -1})});
    RollUpDayFigures(Gw, 2, {T("2011-03-15 00:00:00")});

    const TDataTable minutes = ReadDataTable(TDataResolution::Minute, QDate(2011, 3, 16), Gw);
    ASSERT_EQ(minutes.columns.size(), 10);
    EXPECT_EQ(minutes.text(0, 5), u"From grid kWh"_s);
    EXPECT_EQ(minutes.text(0, 9), u"Self-sufficiency %"_s);
    const auto cells = [](const TDataTable& table, int row) {
        QStringList texts;
        for (int c = table.columns.size() - 5; c < table.columns.size(); ++c)
            texts << table.text(row, c);
        return texts;
    };
    EXPECT_EQ(cells(minutes, 1), (QStringList{u"0"_s, u"0.02"_s, u"0.03"_s, u"60"_s, u"100"_s}));
    EXPECT_EQ(cells(minutes, 2), (QStringList{u"0.03"_s, u"0"_s, u"0.01"_s, u"100"_s, u"25"_s}));
    EXPECT_EQ(cells(minutes, 3), (QStringList{QString(), QString(), QString(), QString(), QString()}));

    const TDataTable days = ReadDataTable(TDataResolution::Day, QDate(2011, 3, 16), Gw);
    ASSERT_EQ(days.rows.size(), 2);
    EXPECT_EQ(cells(days, 1), (QStringList{u"11.52"_s, u"0"_s, u"2.88"_s, u"100"_s, u"20"_s}));
    EXPECT_EQ(cells(days, 2), (QStringList{QString(), QString(), QString(), QString(), QString()}));

    // An hour likewise: 12:00 of the 15th knows its 60 minutes, 0.48 drawn and 0.12 used at
    // home; 10:00 of the 16th two of its three up to the newest.
    InsertRows(TStoreTable::HourData, {Row({.meter = "1", .time = "2011-03-15 12:00:00", .power = 1, .energy = 0.6}),
                                       Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 1, .energy = 0.11})});
    const TDataTable hours = ReadDataTable(TDataResolution::Hour, QDate(2011, 3, 16), Gw);
    ASSERT_EQ(hours.rows.size(), 2);
    EXPECT_EQ(cells(hours, 1), (QStringList{u"0.48"_s, u"0"_s, u"0.12"_s, u"100"_s, u"20"_s}));
    EXPECT_EQ(cells(hours, 2), (QStringList{QString(), QString(), QString(), QString(), QString()}));

    // Without a generation meter the table is as it always was.
    WriteNetwork(GatewayKeySection(Gw), T("Met2_ElectricType"), T("Load"));
    EXPECT_EQ(ReadDataTable(TDataResolution::Day, QDate(2011, 3, 16), Gw).columns.size(), 4);
}

TEST_F(StoreTest, AStoreErrorGivesTheHeaderOnlyAndOneLogLine)
{
    // A database of ours in name whose hour table is gone.
    QDir().mkpath(home.file(u"data"_s));
    {
        SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE SecondData (ZQ52G_ID TEXT)");
        // Of the current layout: nothing to migrate.
        db.exec("PRAGMA user_version = " + std::to_string(StoreSchemaVersion));
    }
    const TDataTable table = ReadDataTable(TDataResolution::Hour, QDate(2012, 2, 15), Gw);
    EXPECT_TRUE(table.rows.isEmpty());
    EXPECT_EQ(table.columns.size(), 4);
    const QString log = home.takeExceptionLog();
    EXPECT_EQ(log.count(u'\n'), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(u"ShowData(HourData,GW1)")) << log.toStdString();
}

} // namespace
} // namespace korvex
