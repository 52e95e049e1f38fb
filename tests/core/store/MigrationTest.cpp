// A file of the first, unversioned layout (made by the collection of that time) is
// migrated on first open; a failed migration keeps it in use; a newer one is refused.
#include "StoreFixture.h"
#include "core/common/MessageTips.h"
#include "core/store/Ingestion.h"
#include "core/store/PeriodQueries.h"
#include "core/store/SingleValues.h"
#include "core/store/StoreDatabase.h"
#include "core/store/StoreMigration.h"
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <map>
#include <sys/stat.h>

namespace korvex {
namespace {

using test::Figures;
using test::Gw;
using test::Row;
using test::StoreTest;
using test::T;
using test::Value;

const QString Gateway = QStringLiteral("00000001");
const QString Fixture = QStringLiteral(KORVEX_SOURCE_DIR "/tests/core/store/data/KoData_unversioned.db");
// Layout version 1, two runs 13 days apart (its commit says how it was made).
const QString Version1 = QStringLiteral(KORVEX_SOURCE_DIR "/tests/core/store/data/KoData_version1.db");

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int Version(const QString& path)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    return db.execAndGet("PRAGMA user_version").getInt();
}

// Every row of a table as text, one per identity in identity order; of two rows of one
// identity in a file of the first layout, the one written last.
QStringList Rows(const QString& path, TStoreTable table)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    const bool heap = db.execAndGet("PRAGMA user_version").getInt() == 0;
    SQLite::Statement q(db, Sql(heap ? "SELECT * FROM %T WHERE rowid IN (SELECT max(rowid) FROM %T"
                                       " GROUP BY ZQ52G_ID, ZQ52T_ID, CollectTime) ORDER BY 1, 2, 3"
                                     : "SELECT * FROM %T ORDER BY 1, 2, 3",
                                table));
    QStringList rows;
    while (q.executeStep()) {
        QStringList values;
        for (int i = 0; i < 9; ++i)
            values << QString::fromUtf8(q.getColumn(i).getText()); // doubles with all their digits
        rows << values.join(u'|');
    }
    return rows;
}

qint64 Count(const QString& path, const char* sql)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    return db.execAndGet(sql).getInt64();
}

// The rows a migration of the fixture leaves as they stood: all but each meter's oldest
// row of a reading table, the first sample after the two hours without samples, the
// identity stored twice, and the current periods rolled up again from them (with the
// week of 19 December, which had no row).
QStringList Unmended(const QStringList& rows, TStoreTable table)
{
    const QStringList current = {T("2026-12-20 00:00:00"), T("2026-12-01 00:00:00"), T("2026-01-01 00:00:00")};
    QStringList kept;
    QSet<QString> meters;
    for (const QString& row : rows) {
        const QStringList f = row.split(u'|');
        const bool first = !meters.contains(f[1]);
        meters.insert(f[1]);
        if ((first && table != TStoreTable::WeekData) || f[2] == u"2026-12-20 10:00:00" || current.contains(f[2])
            || (table == TStoreTable::SecondData && f[2] == u"2026-12-20 12:35:30")
            || (table == TStoreTable::WeekData && f[2] == u"2026-12-13 00:00:00"))
            continue;
        kept << row;
    }
    return kept;
}

class MigrationTest : public StoreTest {
protected:
    // The fixture's last run was at 10:30 that day.
    MigrationTest() { clock.set(MakeDateTime(2026, 12, 20, 10, 30)); }
    QString path() const { return dbPath(Gateway); }
    QString backup() const { return path() + T(".bak"); }
    void placeFixture(const QString& fixture = Fixture) const
    {
        QDir().mkpath(QFileInfo(path()).path());
        ASSERT_TRUE(QFile::copy(fixture, path()));
        QFile(path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    QStringList leftovers() const
    {
        return QDir(QFileInfo(path()).path()).entryList(QDir::Files).filter(T(".migrating"))
               + QDir(QFileInfo(path()).path()).entryList(QDir::Files).filter(T(".part"));
    }
};

TEST_F(MigrationTest, TheFirstLayoutIsMigratedOnFirstOpenWithEveryIdentityOnceAndABackup)
{
    placeFixture();
    ASSERT_EQ(Version(path()), 0);
    ASSERT_EQ(Count(path(), "SELECT count(*) - (SELECT count(*) FROM (SELECT DISTINCT ZQ52G_ID, ZQ52T_ID,"
                            " CollectTime FROM HourData)) FROM HourData"),
              2); // HourData 10:00 twice for each meter
    std::map<TStoreTable, QStringList> before;
    for (const TStoreTable table : AllStoreTables)
        before[table] = Rows(path(), table);

    const TCollectData newest = LatestRow(TStoreTable::MinuteData, Gateway, QString());
    EXPECT_EQ(newest.CollectTime, T("2026-12-20 10:29:00"));
    EXPECT_EQ(Version(path()), StoreSchemaVersion);
    EXPECT_EQ(Bytes(backup()), Bytes(Fixture));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
    // Every identity once; the rows as they stood but for those the migration mends (below).
    for (const TStoreTable table : AllStoreTables) {
        const QStringList after = Rows(path(), table);
        // The roll-up adds the week of 19 December, whose day rows had none, for each meter.
        EXPECT_EQ(after.size(), before[table].size() + (table == TStoreTable::WeekData ? 2 : 0)) << TableName(table);
        EXPECT_EQ(Unmended(after, table), Unmended(before[table], table)) << TableName(table);
    }
    EXPECT_EQ(Count(path(), "SELECT count(*) FROM sqlite_schema WHERE sql LIKE '%WITHOUT ROWID%'"), 13);
    SQLite::Database check(path().toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(check.execAndGet("PRAGMA integrity_check").getString(), "ok");

    // The by-type figures find the migrated rows; meter 2 generates.
    EXPECT_DOUBLE_EQ(Value(LatestTypedPower(Gateway, -1)), Value(LatestMeterPower(Gateway, T("2"))));
    EXPECT_DOUBLE_EQ(Value(LatestTypedPower(Gateway, 1)), Value(LatestMeterPower(Gateway, T("1"))));
    // The migrated file takes new rows; an identity it holds is replaced.
    TCollectData hour = Row({.meter = "1", .time = "2026-12-20 10:00:00", .power = 1, .sumEnergy = 2, .energy = 3});
    hour.ZQ52G_ID = Gateway;
    InsertRow(TStoreTable::HourData, hour);
    EXPECT_EQ(Rows(path(), TStoreTable::HourData).size(), before[TStoreTable::HourData].size());

    // Opened again, it is not migrated again.
    ReleaseDatabaseConnections();
    const QDateTime backedUp = QFileInfo(backup()).lastModified();
    LatestRow(TStoreTable::MinuteData, Gateway, QString());
    EXPECT_EQ(QFileInfo(backup()).lastModified(), backedUp);
    EXPECT_EQ(Bytes(backup()), Bytes(Fixture));
}

TEST_F(MigrationTest, TheMigrationMendsWhatTheFirstLayoutsRulesWrote)
{
    placeFixture();
    LatestRow(TStoreTable::MinuteData, Gateway, QString());
    const auto at = [this](TStoreTable table, const char* meter, const char* time) {
        for (const TCollectData& row : stored(table, Gateway))
            if (row.ZQ52T_ID == QLatin1StringView(meter) && row.CollectTime == QLatin1StringView(time))
                return row;
        ADD_FAILURE() << TableName(table) << " has no row of meter " << meter << " at " << time;
        return TCollectData();
    };
    // Each meter's oldest reading carried the meter's whole count, and was priced on it.
    const struct {
        TStoreTable table;
        const char* time;
        double sumEnergy;
    } oldest[] = {
        {TStoreTable::SecondData, "2026-12-20 10:20:30", 31290.863},
        {TStoreTable::MinuteData, "2026-12-20 06:30:00", 31288.722},
        {TStoreTable::HourData, "2026-12-20 06:00:00", 31289.163},
        {TStoreTable::DayData, "2026-12-19 00:00:00", 31287.105},
        {TStoreTable::MonthData, "2024-12-01 00:00:00", 21359.85},
        {TStoreTable::YearData, "2021-01-01 00:00:00", 6188.146},
    };
    for (const auto& o : oldest) {
        SCOPED_TRACE(TableName(o.table));
        const TCollectData row = at(o.table, "1", o.time);
        EXPECT_EQ((Figures<3>{row.Energy, row.Cost, row.SumEnergy}),
                  (Figures<3>{std::nullopt, std::nullopt, o.sumEnergy}));
    }
    EXPECT_EQ(at(TStoreTable::HourData, "1", "2026-12-20 06:00:00").Power, std::nullopt); // it came of the energy
    // The first sample after two hours the second run's samples did not reach back to
    // measured nothing either; its power was measured and stays.
    const TCollectData sample = at(TStoreTable::SecondData, "1", "2026-12-20 12:35:30");
    EXPECT_EQ((Figures<2>{sample.Power, sample.Energy}), (Figures<2>{0.452, std::nullopt}));
    // Of the hour stored twice, the row whose energy is the growth since 09:00, not the negative one.
    const TCollectData hour = at(TStoreTable::HourData, "1", "2026-12-20 10:00:00");
    EXPECT_NEAR(Value(hour.Energy), 31290.915 - 31290.762, 1e-9);
    EXPECT_NEAR(Value(at(TStoreTable::HourData, "2", "2026-12-20 10:00:00").Energy), 19035.271 - 19035.237, 1e-9);
    // The current day, week, month and year add up the mended rows: December is no longer 15,644.69.
    const auto costOf = [this](TStoreTable table, const char* from, const char* to) {
        double cost = 0;
        for (const TCollectData& row : stored(table, Gateway))
            if (row.ZQ52T_ID == u"1" && row.CollectTime >= QLatin1StringView(from)
                && row.CollectTime <= QLatin1StringView(to))
                cost += row.Cost.value_or(0.0);
        return cost;
    };
    const double today = costOf(TStoreTable::HourData, "2026-12-20 00:00:00", "2026-12-20 23:59:59");
    EXPECT_LT(today, 1.0);
    EXPECT_NEAR(Value(at(TStoreTable::DayData, "1", "2026-12-20 00:00:00").Cost), today, 1e-3);
    EXPECT_NEAR(Value(at(TStoreTable::WeekData, "1", "2026-12-20 00:00:00").Cost), today, 1e-3);
    EXPECT_NEAR(Value(at(TStoreTable::MonthData, "1", "2026-12-01 00:00:00").Cost), today, 1e-3);
    EXPECT_NEAR(Value(at(TStoreTable::YearData, "1", "2026-01-01 00:00:00").Cost),
                costOf(TStoreTable::MonthData, "2026-01-01 00:00:00", "2026-12-31 23:59:59"), 1e-3);
    EXPECT_LT(Value(at(TStoreTable::YearData, "1", "2026-01-01 00:00:00").Cost), 1300.0);
}

// What a file of layout version 1 holds as measured that nobody measured: each meter's
// first row of a reading table (its energy and cost 0) and the first after the 13-day
// break (the whole break's energy). Those rows forget their energy and cost, and an hour
// … year reading its power, which came of that energy; nothing else changes.
TEST_F(MigrationTest, LayoutVersionOneForgetsWhatNobodyMeasuredAndKeepsEverythingElse)
{
    placeFixture(Version1);
    ASSERT_EQ(Version(path()), 1);
    std::map<TStoreTable, QStringList> before;
    for (const TStoreTable table : AllStoreTables)
        before[table] = Rows(path(), table);
    const std::map<TStoreTable, QStringList> unmeasured = {
        {TStoreTable::SecondData, {T("2026-12-07 10:20:30"), T("2026-12-20 10:20:30")}},
        {TStoreTable::MinuteData, {T("2026-12-06 10:30:00"), T("2026-12-19 10:30:00")}},
        {TStoreTable::HourData, {T("2026-11-30 10:00:00"), T("2026-12-13 10:00:00")}},
        {TStoreTable::DayData, {T("2026-10-06 00:00:00")}},
        {TStoreTable::MonthData, {T("2024-12-01 00:00:00")}},
        {TStoreTable::YearData, {T("2021-01-01 00:00:00")}},
    };

    EXPECT_EQ(LatestRow(TStoreTable::MinuteData, Gateway, QString()).CollectTime, T("2026-12-20 10:29:00"));
    EXPECT_EQ(Version(path()), StoreSchemaVersion);
    EXPECT_EQ(StoreSchemaVersion, 2);
    EXPECT_EQ(Bytes(backup()), Bytes(Version1));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
    int mended = 0;
    for (const TStoreTable table : AllStoreTables) {
        if (table == TStoreTable::WeekData)
            continue; // below
        SCOPED_TRACE(TableName(table));
        const bool reading = table == TStoreTable::HourData || table == TStoreTable::DayData
                             || table == TStoreTable::MonthData || table == TStoreTable::YearData;
        QStringList expected;
        for (const QString& row : before[table]) {
            QStringList f = row.split(u'|');
            const auto it = unmeasured.find(table);
            if (it != unmeasured.end() && it->second.contains(f[2])) {
                f[5] = f[7] = QString(); // Energy, Cost
                if (reading)
                    f[3] = QString(); // Power
                ++mended;
            }
            expected << f.join(u'|');
        }
        EXPECT_EQ(Rows(path(), table), expected);
    }
    EXPECT_EQ(mended, 2 * 9); // two meters
    // The break's hour is unknown, its day still whole, December's figures as they stood.
    const auto hour = PeriodRows(TStoreTable::HourData, Gateway, T("1"), MakeDateTime(2026, 12, 13, 10),
                                 MakeDateTime(2026, 12, 13, 10));
    ASSERT_EQ(hour.size(), 1);
    EXPECT_EQ((Figures<3>{hour[0].Power, hour[0].Energy, hour[0].Cost}), (Figures<3>{}));
    // Every week that holds a day row has its week row: 6 October to 20 December are 12
    // weeks from Sunday 4 October, of two meters; the 6 stored weeks stay as they stood.
    EXPECT_EQ(Count(path(), "SELECT count(*) FROM WeekData"), 24);
    const QStringList weeks = Rows(path(), TStoreTable::WeekData);
    for (const QString& week : before[TStoreTable::WeekData])
        EXPECT_TRUE(weeks.contains(week)) << week.toStdString();
    // 11 to 17 October of meter 1: 14.523 + 14.949 + 13.765 + 15.459 + 12.565 + 12.402 +
    // 12.307 kWh, costing 3.6308 + 3.7373 + 3.4412 + 3.8647 + 3.1413 + 3.1005 + 3.0768,
    // the reading of the 17th.
    const auto october =
        PeriodRows(TStoreTable::WeekData, Gateway, T("1"), MakeDateTime(2026, 10, 11), MakeDateTime(2026, 10, 11));
    ASSERT_EQ(october.size(), 1);
    EXPECT_NEAR(Value(october[0].Energy), 95.970, 1e-3);
    EXPECT_NEAR(Value(october[0].Cost), 23.99, 1e-9); // 23.9926, read to the cent
    EXPECT_NEAR(october[0].SumEnergy, 30406.089, 1e-3);
    EXPECT_NEAR(Value(october[0].Temperature), 5.6, 1e-9);
    // The week of the first day row, whose energy nobody measured, adds up the days after it.
    const auto first =
        PeriodRows(TStoreTable::WeekData, Gateway, T("1"), MakeDateTime(2026, 10, 4), MakeDateTime(2026, 10, 4));
    ASSERT_EQ(first.size(), 1);
    EXPECT_TRUE(first[0].Energy.has_value());
}

TEST_F(MigrationTest, RowsSetAsideAndRollUpMarksOfLayoutOneAreKept)
{
    placeFixture(Version1);
    {
        // As collection of layout 1 adds them when first needed.
        SQLite::Database db(path().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("CREATE TABLE RolledUp (TableName TEXT NOT NULL, ZQ52G_ID TEXT NOT NULL, ZQ52T_ID TEXT NOT NULL,"
                " CollectTime TEXT NOT NULL, PRIMARY KEY (TableName, ZQ52G_ID, ZQ52T_ID, CollectTime)) WITHOUT ROWID");
        db.exec("CREATE TABLE SetAside (TableName TEXT NOT NULL, ZQ52G_ID TEXT NOT NULL, ZQ52T_ID TEXT NOT NULL,"
                " CollectTime TEXT NOT NULL, Power REAL, SumEnergy REAL, Energy REAL, Temperature REAL, Cost REAL,"
                " Type INTEGER, MovedAt TEXT NOT NULL, PRIMARY KEY (TableName, ZQ52G_ID, ZQ52T_ID, CollectTime))"
                " WITHOUT ROWID");
        db.exec("INSERT INTO RolledUp VALUES ('DayData', '00000001', '1', '2026-12-20 00:00:00')");
        db.exec("INSERT INTO SetAside VALUES ('MinuteData', '00000001', '1', '2027-12-20 10:00:00',"
                " 0.5, 1234.5, 0.008, 21.5, 0.002, 1, '2026-12-20 10:30:00')");
    }

    EXPECT_EQ(LatestRow(TStoreTable::MinuteData, Gateway, QString()).CollectTime, T("2026-12-20 10:29:00"));
    ASSERT_EQ(Version(path()), StoreSchemaVersion);
    EXPECT_EQ(Count(path(), "SELECT count(*) FROM RolledUp WHERE TableName = 'DayData'"
                            " AND CollectTime = '2026-12-20 00:00:00'"),
              1);
    EXPECT_EQ(Count(path(), "SELECT count(*) FROM SetAside WHERE CollectTime = '2027-12-20 10:00:00'"
                            " AND SumEnergy = 1234.5 AND MovedAt = '2026-12-20 10:30:00'"),
              1);
}

TEST_F(MigrationTest, TheMigratedFileKeepsTheOldFilesMode)
{
    placeFixture();
    const QFile::Permissions shared =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(path(), shared));
    const mode_t saved = ::umask(077);
    LatestRow(TStoreTable::MinuteData, Gateway, QString());
    ::umask(saved);
    EXPECT_EQ(Version(path()), StoreSchemaVersion);
    EXPECT_EQ(QFile::permissions(path()) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), shared);
}

TEST_F(MigrationTest, WhatAKilledMigrationLeftBesideTheFileIsClearedAndTheMigrationRedone)
{
    // A kill during the copy leaves a partial copy; after the backup's link, a backup
    // part or a backup beside the old file, still in place.
    for (const char* leftover : {".migrating", ".migrating-journal", ".bak.part", ".bak"}) {
        ReleaseDatabaseConnections();
        for (const QString& f : QDir(home.file(T("data"))).entryList(QDir::Files))
            QFile::remove(home.file(T("data/")) + f);
        placeFixture();
        home.write(T("data/KoData_00000001.db") + T(leftover), "half of something");
        EXPECT_EQ(LatestRow(TStoreTable::MinuteData, Gateway, QString()).CollectTime, T("2026-12-20 10:29:00"))
            << leftover;
        EXPECT_EQ(Version(path()), StoreSchemaVersion) << leftover;
        EXPECT_EQ(Bytes(backup()), Bytes(Fixture)) << leftover;
        EXPECT_TRUE(leftovers().isEmpty()) << leftover;
    }
}

TEST_F(MigrationTest, AFileOfANewerLayoutIsRefusedAndLeftAsItIs)
{
    placeFixture();
    {
        SQLite::Database db(path().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("PRAGMA user_version = 7");
    }
    const QByteArray bytes = Bytes(path());
    TCollectData hour = Row({.meter = "1", .time = "2026-12-20 10:00:00", .power = 1, .sumEnergy = 2, .energy = 3});
    hour.ZQ52G_ID = Gateway;
    // Every operation fails; the first says why, once.
    for (int i = 0; i < 13; ++i) {
        EXPECT_THROW(LatestRow(TStoreTable::MinuteData, Gateway, QString()), StoreError);
        EXPECT_THROW(InsertRow(TStoreTable::HourData, hour), StoreError);
    }
    EXPECT_EQ(messages.take(), QStringList{MessageTips.DealDataTheFile
                                           + T(" [KoData_00000001.db] has layout version 7, which this program"
                                               " does not know (it reads 0 to 2); it is left as it is")});
    EXPECT_EQ(home.takeExceptionLog().count(T("has layout version 7")), 1);
    EXPECT_EQ(Bytes(path()), bytes);
    EXPECT_FALSE(QFileInfo::exists(backup()));
    EXPECT_TRUE(leftovers().isEmpty());

    // Changed, it is looked at again: refused once more for version 8, taken (and migrated)
    // at its own version 0.
    for (const int version : {8, 0}) {
        {
            SQLite::Database db(path().toStdString(), SQLite::OPEN_READWRITE);
            db.exec("PRAGMA user_version = " + std::to_string(version));
        }
        if (version == 8) {
            EXPECT_THROW(LatestRow(TStoreTable::MinuteData, Gateway, QString()), StoreError);
            EXPECT_THROW(LatestRow(TStoreTable::MinuteData, Gateway, QString()), StoreError);
            EXPECT_EQ(messages.take().size(), 1);
            EXPECT_EQ(home.takeExceptionLog().count(T("has layout version 8")), 1);
        }
    }
    EXPECT_NO_THROW(LatestRow(TStoreTable::MinuteData, Gateway, QString()));
}

TEST(MigrationWithoutTemplate, AFailedMigrationLeavesTheOldFileInUseAndSaysWhy)
{
    test::TempHome home(test::TempHome::Resources::None);
    test::RecordingMessages messages;
    const QString path = home.file(T("data/KoData_00000001.db"));
    QDir().mkpath(home.file(T("data")));
    ASSERT_TRUE(QFile::copy(Fixture, path));
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QStringList hours = Rows(path, TStoreTable::HourData);

    EXPECT_EQ(LatestRow(TStoreTable::MinuteData, Gateway, QString()).CollectTime, T("2026-12-20 10:29:00"));
    EXPECT_TRUE(home.takeExceptionLog().contains(
        T("Migrating KoData_00000001.db to layout version 2 failed, it stays in use as it is:'cannot copy the"
          " template Model/KoData.db")));
    // Said where the user looks too (a window's message, the collector's standard error), once.
    const QStringList shown = messages.take();
    EXPECT_EQ(shown, QStringList{T("The file [KoData_00000001.db] could not be brought to layout version 2 and "
                                   "stays in use as it is: cannot copy the template Model/KoData.db to ")
                                 + path + T(".migrating")})
        << shown.join(u'\n').toStdString();
    ReleaseDatabaseConnections();
    EXPECT_NO_THROW(LatestRow(TStoreTable::MinuteData, Gateway, QString()));
    EXPECT_TRUE(messages.take().isEmpty());
    (void)home.takeExceptionLog();
    EXPECT_EQ(Version(path), 0);
    EXPECT_FALSE(QFileInfo::exists(path + T(".bak")));
    // Nothing beside it but its open journal.
    EXPECT_EQ(QDir(home.file(T("data"))).entryList(QDir::Files),
              (QStringList{T("KoData_00000001.db"), T("KoData_00000001.db-shm"), T("KoData_00000001.db-wal")}));

    // Still one row per identity written: the hour 10:00 is replaced, both of its copies.
    TCollectData hour = Row({.meter = "1", .time = "2026-12-20 10:00:00", .power = 1, .sumEnergy = 2, .energy = 3});
    hour.ZQ52G_ID = Gateway;
    InsertRow(TStoreTable::HourData, hour);
    const QStringList after = Rows(path, TStoreTable::HourData);
    EXPECT_EQ(after.size(), hours.size());
    EXPECT_EQ(Count(path, "SELECT count(*) FROM HourData WHERE ZQ52T_ID = '1' AND CollectTime = '2026-12-20 10:00:00'"),
              1);
    ReleaseDatabaseConnections();
}

// --- processes killed half-way ----------------------------------------------------------

const QString Child = QStringLiteral(KORVEX_STORE_CHILD);

class KilledTest : public StoreTest {
protected:
    void start(QProcess& p, const QStringList& arguments)
    {
        p.start(Child, QStringList{home.path(), T(KORVEX_TEST_RUN_DIR)} + arguments);
        ASSERT_TRUE(p.waitForStarted(5000));
    }
    static void kill(QProcess& p)
    {
        p.kill(); // SIGKILL
        p.waitForFinished(5000);
    }
};

// A file of an older layout with many rows, so that its migration takes a while.
void GrowFixture(const QString& path)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
    db.exec("BEGIN");
    db.exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 39999)"
            " INSERT INTO SecondData SELECT '00000001', 1 + i % 2, datetime('2026-01-01', '+' || (i / 2 * 30) || ' "
            "seconds'),"
            " 0.5, 1000 + i * 0.01, 0.01, 20, 0, 1 FROM n");
    db.exec("COMMIT");
}

class KilledMigration : public KilledTest, public ::testing::WithParamInterface<const QString*> {};

TEST_P(KilledMigration, LeavesAFileThatOpensWithEveryRow)
{
    const QString path = dbPath(Gateway);
    const QString grown = home.file(T("grown.db"));
    ASSERT_TRUE(QFile::copy(*GetParam(), grown));
    QFile(grown).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    GrowFixture(grown);
    std::map<TStoreTable, qint64> identities;
    for (const TStoreTable table : AllStoreTables)
        identities[table] = Count(grown, Sql("SELECT count(*) FROM (SELECT DISTINCT ZQ52G_ID, ZQ52T_ID, CollectTime"
                                             " FROM %T)",
                                             table)
                                             .c_str());
    const auto place = [&] {
        ReleaseDatabaseConnections();
        for (const QString& f : QDir(home.file(T("data"))).entryList(QDir::Files))
            QFile::remove(home.file(T("data/")) + f);
        QDir().mkpath(home.file(T("data")));
        ASSERT_TRUE(QFile::copy(grown, path));
    };

    // How long a whole migration takes here.
    place();
    QElapsedTimer timer;
    timer.start();
    {
        QProcess whole;
        start(whole, {T("open"), Gateway});
        ASSERT_TRUE(whole.waitForFinished(60000));
        ASSERT_EQ(whole.exitCode(), 0) << whole.readAllStandardError().toStdString();
    }
    const qint64 span = std::max<qint64>(timer.elapsed(), 20);

    for (int k = 0; k <= 10; ++k) {
        place();
        QProcess child;
        start(child, {T("open"), Gateway});
        QThread::msleep(span * k / 10);
        kill(child);
        // Whatever it was doing, the file opens, is sound and holds every identity once.
        ASSERT_NO_THROW(LatestRow(TStoreTable::MinuteData, Gateway, QString())) << "killed after " << span * k / 10;
        EXPECT_EQ(Version(path), StoreSchemaVersion);
        SQLite::Database check(path.toStdString(), SQLite::OPEN_READONLY);
        EXPECT_EQ(check.execAndGet("PRAGMA integrity_check").getString(), "ok");
        // A finished migration of the first layout rolls up weeks its day rows had none of.
        for (const TStoreTable table : AllStoreTables) {
            const qint64 rows = check.execAndGet(Sql("SELECT count(*) FROM %T", table)).getInt64();
            if (table == TStoreTable::WeekData)
                EXPECT_GE(rows, identities[table]) << " after " << span * k / 10 << " ms";
            else
                EXPECT_EQ(rows, identities[table]) << TableName(table) << " after " << span * k / 10 << " ms";
        }
        EXPECT_TRUE(QFileInfo::exists(path + T(".bak")));
    }
}

INSTANTIATE_TEST_SUITE_P(OfEachOlderLayout, KilledMigration, ::testing::Values(&Fixture, &Version1),
                         [](const ::testing::TestParamInfo<const QString*>& fixture) {
                             return fixture.param == &Fixture ? std::string("Unversioned") : std::string("Version1");
                         });

TEST_F(KilledTest, AKilledCollectionLeavesWholeRunsAndAFileThatTakesTheNext)
{
    constexpr int Meters = 2, RowsPerRun = 20;
    QProcess child;
    start(child, {T("collect"), Gw, QString::number(Meters), QString::number(RowsPerRun)});
    int announced = 0;
    QElapsedTimer waited;
    waited.start();
    while (announced < 5 && waited.elapsed() < 30000 && child.state() == QProcess::Running) {
        child.waitForReadyRead(100);
        while (child.canReadLine())
            announced = QString::fromLatin1(child.readLine()).section(u' ', 1).trimmed().toInt();
    }
    ASSERT_GE(announced, 5) << child.readAllStandardError().toStdString();
    kill(child);

    SQLite::Database check(dbPath().toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(check.execAndGet("PRAGMA integrity_check").getString(), "ok");
    // Every run is there whole or not at all, the announced ones at least.
    const qint64 seconds = check.execAndGet("SELECT count(*) FROM SecondData").getInt64();
    const qint64 runs = seconds / (Meters * RowsPerRun);
    EXPECT_EQ(seconds % (Meters * RowsPerRun), 0);
    EXPECT_GE(runs, announced);
    EXPECT_EQ(check.execAndGet("SELECT count(*) FROM MinuteData").getInt64(), runs * Meters * RowsPerRun / 2);
    const auto latest = LatestRow(TStoreTable::MinuteData, Gw, T("1"));
    EXPECT_EQ(latest.CollectTime,
              DateTimeToText(MakeDateTime(2011, 3, 16).addSecs(runs * RowsPerRun * 30 - 30)).left(17) + T("00"));
    // The hour of the newest minute was rolled up from every minute of it.
    const auto hour = LatestRow(TStoreTable::HourData, Gw, T("1"));
    EXPECT_EQ(hour.CollectTime, latest.CollectTime.left(14) + T("00:00"));
    EXPECT_DOUBLE_EQ(hour.SumEnergy, latest.SumEnergy);

    InsertRows(TStoreTable::SecondData,
               {Row({.meter = "1", .time = "2011-04-01 00:00:00", .power = 1, .sumEnergy = 2, .energy = 3})});
    EXPECT_EQ(stored(TStoreTable::SecondData).size(), seconds + 1);
}

} // namespace
} // namespace korvex
