/*
 * Registers a recording listener with the store, writes rows through InsertRow, InsertRows and
 * RollUpPeriods, and checks what the listener was told and when. The store calls committing with
 * the written rows before the commit and commitEnded with its outcome after it. During committing
 * the listener counts rows through a second connection, which shows whether the commit has already
 * reached other readers.
 */
#include "core/store/CommitListener.h"
#include "StoreFixture.h"
#include "core/store/Ingestion.h"
#include "core/store/RollUp.h"

namespace korvex {
namespace {

using test::Gw;
using test::Row;
using test::StoreTest;
using test::T;
using enum TStoreTable;

// What the store told, with how many rows another reader of the file saw meanwhile.
class RecordingListener : public StoreCommitListener {
public:
    // Construction registers the listener and destruction clears the registration whatever it
    // holds, so lifetimes of two listeners must not overlap.
    explicit RecordingListener(QString path) : m_path(std::move(path)) { SetStoreCommitListener(this); }
    ~RecordingListener() override { SetStoreCommitListener(nullptr); }

    void committing(const QList<TWrittenRows>& written) override
    {
        heard.append(written);
        // A separate SQLite connection sees committed data only, so a count of 0 proves the call
        // came before the commit. Opening read-only does not create a file, so the database must
        // already exist.
        SQLite::Database other(m_path.toStdString(), SQLite::OPEN_READONLY);
        visibleWhileCommitting.append(other
                                          .execAndGet("SELECT (SELECT count(*) FROM SecondData)"
                                                      " + (SELECT count(*) FROM MinuteData)")
                                          .getInt());
    }
    void commitEnded(bool committed) override { ended.append(committed); }

    // "table meter time energy" of each row heard in one commit.
    static QStringList texts(const QList<TWrittenRows>& written)
    {
        QStringList out;
        for (const TWrittenRows& w : written)
            for (const TCollectData& row : w.Rows)
                out << QStringLiteral("%1 %2 %3 %4")
                           .arg(QLatin1StringView(TableName(w.Table)), row.ZQ52T_ID, row.CollectTime)
                           .arg(row.Energy ? QString::number(*row.Energy) : QStringLiteral("unknown"));
        return out;
    }

    QList<QList<TWrittenRows>> heard;
    QList<int> visibleWhileCommitting;
    QList<bool> ended;

private:
    QString m_path;
};

class CommitListenerTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Makes the database file up front, because the listener and the trigger setup open it
        // without asking SQLite to create it.
        DatabaseConnectionString(DatabaseFileName(Gw));
    }
};

TEST_F(CommitListenerTest, ARunIsHeardOnceBeforeItsCommitWithEveryWriteButTheRolledBackMeter)
{
    RecordingListener listener(dbPath());
    {
        StoreRunScope run(Gw);
        {
            // Committing this inner scope does not commit the run: the listener has still heard
            // nothing just before run.commit().
            StoreAtomicScope meter1(Gw);
            InsertRows(
                SecondData,
                {Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 1, .sumEnergy = 100, .energy = 0.5}),
                 Row({.meter = "1", .time = "2011-03-16 10:00:30", .power = 1, .sumEnergy = 100.5, .energy = 0.5})});
            meter1.commit();
        }
        {
            // Leaving the block without commit() drops the row from the file and also from what
            // the listener hears.
            StoreAtomicScope meter2(Gw); // fails: rolled back
            InsertRows(
                SecondData,
                {Row({.meter = "2", .time = "2011-03-16 10:00:00", .power = 1, .sumEnergy = 200, .energy = 0.25})});
        }
        // A row written again is heard again, in the order written.
        InsertRow(MinuteData,
                  Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 1, .sumEnergy = 100.5, .energy = 1}));
        // Same meter and time as the row before, with energy 2 instead of 1. Both are heard,
        // giving four texts for the run.
        InsertRow(MinuteData,
                  Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 1, .sumEnergy = 100.5, .energy = 2}));
        EXPECT_TRUE(listener.heard.isEmpty());
        run.commit();
    }
    ASSERT_EQ(listener.heard.size(), 1);
    EXPECT_EQ(RecordingListener::texts(listener.heard[0]),
              QStringList({T("SecondData 1 2011-03-16 10:00:00 0.5"), T("SecondData 1 2011-03-16 10:00:30 0.5"),
                           T("MinuteData 1 2011-03-16 10:00:00 1"), T("MinuteData 1 2011-03-16 10:00:00 2")}));
    EXPECT_EQ(listener.visibleWhileCommitting, QList<int>({0}));
    EXPECT_EQ(listener.ended, QList<bool>({true}));
    EXPECT_EQ(stored(SecondData).size(), 2);
}

TEST_F(CommitListenerTest, AFailingRowLeavesTheRowsBeforeItToBeHeardAndCommitted)
{
    {
        // The trigger turns a negative power into an SQL error. This connection closes with the
        // block, before the store writes.
        SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("CREATE TRIGGER refuse BEFORE INSERT ON SecondData WHEN NEW.Power < 0"
                " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    RecordingListener listener(dbPath());
    EXPECT_ANY_THROW(InsertRows(
        SecondData,
        {Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 1, .sumEnergy = 100, .energy = 0.5}),
         Row({.meter = "1", .time = "2011-03-16 10:00:30", .power = -1, .sumEnergy = 100.5, .energy = 0.5})}));
    ASSERT_EQ(listener.heard.size(), 1);
    EXPECT_EQ(RecordingListener::texts(listener.heard[0]), QStringList({T("SecondData 1 2011-03-16 10:00:00 0.5")}));
    EXPECT_EQ(listener.ended, QList<bool>({true}));
    EXPECT_EQ(stored(SecondData).size(), 1);
}

TEST_F(CommitListenerTest, TheRollUpsAreHeardAsTheyAreWritten)
{
    // Written before the listener exists, so these minute rows are not among those heard.
    InsertRows(MinuteData,
               {Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 1, .sumEnergy = 100, .energy = 0.25}),
                Row({.meter = "1", .time = "2011-03-16 10:01:00", .power = 2, .sumEnergy = 100.5, .energy = 0.5})});
    RecordingListener listener(dbPath());
    RollUpPeriods(Gw, T("1"));
    ASSERT_EQ(listener.heard.size(), 1);
    // Energy is summed, 0.25 + 0.5 = 0.75, and the times are cut to the start of the hour, day,
    // month and year. All four rows arrive in one commit.
    EXPECT_EQ(RecordingListener::texts(listener.heard[0]),
              QStringList({T("HourData 1 2011-03-16 10:00:00 0.75"), T("DayData 1 2011-03-16 00:00:00 0.75"),
                           T("MonthData 1 2011-03-01 00:00:00 0.75"), T("YearData 1 2011-01-01 00:00:00 0.75")}));
    EXPECT_EQ(listener.ended, QList<bool>({true}));
}

} // namespace
} // namespace korvex
