/*
 * Checks how the store handles the database file behind a gateway: copying it from the template on
 * first use, noticing when it is swapped or removed, and refusing files or ids it cannot use. The
 * tests change the file, its folder or its permissions from outside, then call ordinary reads and
 * writes. They check the data, the StoreError raised, the messages shown and the exception log
 * together, since an error marked as already reported must not be shown again by the caller.
 * ReleaseDatabaseConnections is called where a test needs the store to open the file afresh.
 */
#include "StoreFixture.h"
#include "core/common/MessageTips.h"
#include "core/store/Ingestion.h"
#include "core/store/PeriodQueries.h"
#include <QDirIterator>
#include <cstdio>
#include <functional>
#include <sys/stat.h>

namespace korvex {
namespace {

using test::Gw;
using test::Row;
using test::StoreTest;

// Gives an empty array both for an empty file and for one that cannot be opened.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(StoreTest, FirstCallCopiesTheTemplateOnce)
{
    const QString name = DatabaseFileName(Gw);
    EXPECT_EQ(name, QStringLiteral("KoData_GW1.db"));
    const QString path = DatabaseConnectionString(name);
    EXPECT_EQ(path, dbPath());
    // The bytes have to be compared before the insert below, which changes the file.
    EXPECT_EQ(FileBytes(path), FileBytes(QStringLiteral(KORVEX_TEST_RUN_DIR "/Model/KoData.db")));

    // This row is the marker: a second copy of the template over the file would lose it, and the
    // count below would not be 1.
    InsertRow(TStoreTable::HourData,
              Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 1, .sumEnergy = 2, .energy = 3}));
    EXPECT_EQ(DatabaseConnectionString(name), path);
    EXPECT_EQ(stored(TStoreTable::HourData).size(), 1); // not copied again
    EXPECT_TRUE(messages.shown.isEmpty());
    // No temporary copy is left beside it.
    EXPECT_EQ(QDir(home.file(QStringLiteral("data"))).entryList(QDir::Files).filter(QStringLiteral(".part")).size(), 0);
}

TEST_F(StoreTest, ANewFileHasTheModeTheUmaskGivesANewFile)
{
    // A new file asks for 0666 and the mask takes bits away: 022 leaves 0644, and 007 leaves 0660.
    const struct {
        mode_t umask;
        QFile::Permissions expected;
    } cases[] = {
        {022, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther},
        {007, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup},
    };
    // The mask can only be learnt by setting another, so 0 is set for a moment. It belongs to the
    // whole process and is put back after the loop.
    const mode_t saved = ::umask(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.umask);
        // The mask acts only when a file is created, so the old file must go, and its connection
        // first, for the next insert to make a new one.
        ReleaseDatabaseConnections();
        QFile::remove(dbPath());
        ::umask(c.umask);
        InsertRow(TStoreTable::HourData,
                  Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 1, .sumEnergy = 2, .energy = 3}));
        // The User flags describe the rights of whoever runs the test rather than the mode bits,
        // so they are taken out before comparing.
        EXPECT_EQ(QFile::permissions(dbPath()) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), c.expected);
    }
    ::umask(saved);
}

TEST_F(StoreTest, AFileThatVanishesOrIsReplacedIsNoticedAtTheNextOperation)
{
    const QString aside = home.file(QStringLiteral("aside.db"));
    // Each act changes the file behind the store's back. After a removal or a rename nothing is
    // left at the path, and the next read must make a file again; after a replacement it must read
    // the row of the new file.
    const struct {
        const char* what;
        std::function<void(const QString&)> act;
        const char* newest; // the hour the next operation reads
    } cases[] = {
        {"removed",
         [](const QString& path) {
             // SQLite keeps the write-ahead log and its shared index beside the database under
             // these endings, so they are removed along with it.
             for (const char* tail : {"", "-wal", "-shm"})
                 QFile::remove(path + QLatin1StringView(tail));
         },
         ""},
        {"renamed away", [&](const QString& path) { QFile::rename(path, aside); }, ""},
        {"replaced",
         [&](const QString& path) {
             // The replacement is completed under another name and its connection closed before it
             // is moved. The plain rename then takes the place of the existing file in one step,
             // which QFile::rename would refuse to do.
             QFile::copy(QStringLiteral(KORVEX_TEST_RUN_DIR "/Model/KoData.db"), aside);
             {
                 SQLite::Database other(aside.toStdString(), SQLite::OPEN_READWRITE);
                 other.exec("INSERT INTO HourData VALUES ('GW1', '1', '2011-01-01 05:00:00', 1, 2, 3, 4, 5, 1)");
             }
             ::rename(QFile::encodeName(aside).constData(), QFile::encodeName(path).constData());
         },
         "2011-01-01 05:00:00"},
    };
    for (const auto& c : cases) {
        // QFile::copy and QFile::rename do not overwrite, so the file left aside by the previous
        // case would make them fail.
        QFile::remove(aside);
        InsertRow(TStoreTable::HourData,
                  Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 1, .sumEnergy = 2, .energy = 3}));
        // Reading first makes sure the store has used the old file and seen its 10:00 row before
        // the file changes.
        ASSERT_EQ(LatestRow(TStoreTable::HourData, Gw, QStringLiteral("1")).CollectTime,
                  QStringLiteral("2011-03-16 10:00:00"));
        c.act(dbPath());
        // No connection is released beforehand. A handle still open on the old file would go on
        // returning the 10:00 row, so the store has to notice the change by itself.
        EXPECT_EQ(LatestRow(TStoreTable::HourData, Gw, QStringLiteral("1")).CollectTime, QLatin1StringView(c.newest))
            << c.what;
        EXPECT_TRUE(QFileInfo::exists(dbPath())) << c.what;
    }
}

TEST_F(StoreTest, TwoGatewaysKeepTwoFiles)
{
    // Both rows use meter 1, so it is the gateway id, set by hand on this one, that must keep them
    // apart.
    TCollectData other = Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 5, .sumEnergy = 6, .energy = 7});
    other.ZQ52G_ID = QStringLiteral("GW2");
    InsertRow(TStoreTable::DayData,
              Row({.meter = "1", .time = "2011-03-16 00:00:00", .power = 1, .sumEnergy = 2, .energy = 3}));
    InsertRow(TStoreTable::DayData, other);
    ASSERT_EQ(stored(TStoreTable::DayData).size(), 1);
    ASSERT_EQ(stored(TStoreTable::DayData, QStringLiteral("GW2")).size(), 1);
    EXPECT_EQ(stored(TStoreTable::DayData, QStringLiteral("GW2")).first().ZQ52G_ID, QStringLiteral("GW2"));
}

TEST_F(StoreTest, UnsafeGatewayIdsAreRefusedBeforeAnyFile)
{
    const QString unsafe[] = {QString(),
                              QStringLiteral(".hidden"),
                              QStringLiteral("../GW1"),
                              QStringLiteral("a/b"),
                              QStringLiteral("a b"),
                              QStringLiteral("x;DROP"),
                              QStringLiteral("caf\u00e9"),
                              QString(65, u'a')};
    for (const QString& id : unsafe) {
        EXPECT_FALSE(IsSafeGatewayId(id)) << id.toStdString();
        // The read and DatabaseFileName are both tried with the refused id, because either could
        // otherwise lead to a path on disk.
        TCollectData rec;
        try {
            LatestRow(TStoreTable::MinuteData, id, QString(), rec);
            ADD_FAILURE() << "read " << id.toStdString();
        } catch (const StoreError& e) {
            // Nothing was shown: the caller reports it.
            EXPECT_FALSE(e.alreadyReported()) << id.toStdString();
        }
        EXPECT_THROW(DatabaseFileName(id), StoreError) << id.toStdString();
    }
    // Together with the 65 letters refused above, the 64 accepted here pin the longest permitted
    // id.
    for (const QString& id : {QStringLiteral("00-1E-C0-0C-5A-01"), QStringLiteral("GW_1.b"), QString(64, u'a')})
        EXPECT_TRUE(IsSafeGatewayId(id)) << id.toStdString();
    // Neither the refused calls nor the id checks may create the data folder.
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("data"))));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(StoreTest, AFileThatIsNotADatabaseIsReportedAndKept)
{
    // 38 bytes repeated 200 times give 7600, well beyond SQLite's 100-byte header, so the refusal
    // comes from the content and not from a short file.
    const QByteArray junk = QByteArray("this is a spreadsheet, not a database\n").repeated(200);
    const struct {
        const char* what;
        std::function<void()> put;
        const char* reason;
    } cases[] = {
        {"a spreadsheet", [&] { home.write(QStringLiteral("data/KoData_GW1.db"), junk); }, "is not a database"},
        {"a folder",
         [&] {
             // A folder cannot be made where a file has the same name, so the junk of the first
             // case goes first. This ties the cases to their order.
             QFile::remove(dbPath());
             ASSERT_TRUE(QDir().mkpath(dbPath()));
         },
         "is a folder, not a database"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.put();
        TCollectData rec;
        try {
            LatestRow(TStoreTable::MinuteData, Gw, QString(), rec);
            ADD_FAILURE() << "read";
        } catch (const StoreError& e) {
            // The exception carries the full path, while the message shown to the user names only
            // the file.
            EXPECT_EQ(e.message(), dbPath() + u' ' + QString::fromLatin1(c.reason));
            EXPECT_TRUE(e.alreadyReported());
        }
        // Refused again without a word, which the caller must not add either.
        try {
            InsertRow(TStoreTable::MinuteData,
                      Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 1, .sumEnergy = 2, .energy = 3}));
            ADD_FAILURE() << "written";
        } catch (const StoreError& e) {
            EXPECT_TRUE(e.alreadyReported());
        }
        // One message for the file, not one per operation; the file is named once.
        EXPECT_EQ(messages.take(),
                  QStringList{QStringLiteral("The file [KoData_GW1.db] ") + QString::fromLatin1(c.reason)});
        EXPECT_EQ(home.takeExceptionLog().count(QStringLiteral("KoData_GW1.db")), 1);
        // Both cases use the same path, so the connections are released before the next one puts
        // something else there.
        ReleaseDatabaseConnections();
    }
    // The folder must have survived the refused write. It then gives way to the junk again, to
    // check that a refused write leaves a file's bytes alone too.
    EXPECT_TRUE(QFileInfo(dbPath()).isDir());
    QDir(dbPath()).removeRecursively();
    home.write(QStringLiteral("data/KoData_GW1.db"), junk);
    EXPECT_THROW(InsertRow(TStoreTable::MinuteData,
                           Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 1, .sumEnergy = 2, .energy = 3})),
                 StoreError);
    EXPECT_EQ(FileBytes(dbPath()), junk);
    messages.take();
    home.takeExceptionLog();
}

TEST_F(StoreTest, AnEmptyFileOrAForeignDatabaseIsNotTouched)
{
    // SQLite accepts a file of zero bytes as a new, empty database, so opening it raises no error.
    // The store has to look for its own tables, and must not create them here.
    home.write(QStringLiteral("data/KoData_GW1.db"), QByteArray());
    TCollectData rec;
    EXPECT_THROW(LatestRow(TStoreTable::MinuteData, Gw, QString(), rec), StoreError);
    EXPECT_EQ(QFileInfo(dbPath()).size(), 0);
    QFile::remove(dbPath());
    {
        // A valid database with a table of its own, so only the lack of measurement tables can be
        // the reason to refuse it.
        SQLite::Database other(dbPath().toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        other.exec("CREATE TABLE Notes (text TEXT)");
    }
    const QByteArray before = FileBytes(dbPath());
    EXPECT_THROW(InsertRow(TStoreTable::MinuteData,
                           Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 1, .sumEnergy = 2, .energy = 3})),
                 StoreError);
    EXPECT_EQ(FileBytes(dbPath()), before);
    // One message for the empty file and one for the foreign database, although both had the same
    // path and no connection was released between them.
    EXPECT_EQ(messages.take().size(), 2);
    EXPECT_EQ(home.takeExceptionLog().count(QStringLiteral("holds no measurement tables")), 2);
}

TEST_F(StoreTest, AFileOrFolderThatCannotBeWrittenIsReadAndEveryWriteFailsClearly)
{
    const QString folder = home.file(QStringLiteral("data"));
    // The folder matters as well as the file, since SQLite creates its journal files beside the
    // database. The folder keeps its execute bits, without which the file inside could not be
    // reached.
    const struct {
        const char* what;
        QString path;
        QFile::Permissions readOnly;
    } cases[] = {
        {"a read-only file", dbPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther},
        {"a read-only folder", folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup},
    };
    InsertRow(TStoreTable::HourData,
              Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 1, .sumEnergy = 2, .energy = 3}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Permissions are checked when a file is opened, so a connection opened earlier could
        // still write. Releasing it makes the store open the file under the new rights.
        ReleaseDatabaseConnections();
        const QFile::Permissions before = QFile::permissions(c.path);
        ASSERT_TRUE(QFile::setPermissions(c.path, c.readOnly));
        EXPECT_EQ(LatestRow(TStoreTable::HourData, Gw, QStringLiteral("1")).CollectTime,
                  QStringLiteral("2011-03-16 10:00:00"));
        // The one row, at 10:00 on 16 March, lies between the two midnights, so a period query
        // works as well as the read of the latest row.
        EXPECT_EQ(PeriodRows(TStoreTable::HourData, Gw, QString(), MakeDateTime(2011, 3, 16), MakeDateTime(2011, 3, 17))
                      .size(),
                  1);
        try {
            InsertRow(TStoreTable::HourData,
                      Row({.meter = "1", .time = "2011-03-16 11:00:00", .power = 1, .sumEnergy = 2, .energy = 3}));
            ADD_FAILURE() << "the write went through";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.message(), dbPath()
                                       + QStringLiteral(" is open for reading only: the file or its folder"
                                                        " cannot be written"));
            // Nothing has been shown yet, so telling the user is left to the caller.
            EXPECT_FALSE(e.alreadyReported());
        }
        // Opening a run is enough to fail; no row has to be written first.
        EXPECT_THROW(StoreRunScope run(Gw), StoreError);
        // Writable again, it takes the write.
        ASSERT_TRUE(QFile::setPermissions(c.path, before));
        // The connections are not released here, so the store must find out by itself that writing
        // is possible again.
        InsertRow(TStoreTable::HourData,
                  Row({.meter = "1", .time = "2011-03-16 11:00:00", .power = 1, .sumEnergy = 2, .energy = 3}));
        EXPECT_EQ(stored(TStoreTable::HourData).size(), 2);
        InsertRow(TStoreTable::HourData, Row({.meter = "1",
                                              .time = "2011-03-16 11:00:00",
                                              .power = 1,
                                              .sumEnergy = 2,
                                              .energy = 3})); // the same identity
        ReleaseDatabaseConnections();
        // Takes out the 11:00 row so that the next case also starts with the 10:00 row alone and
        // ends with a count of 2. The store's connection is released first, leaving this one alone
        // with the file.
        SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("DELETE FROM HourData WHERE CollectTime = '2011-03-16 11:00:00'");
    }
}

TEST_F(StoreTest, CopyFailureIsShown)
{
    // A plain file holding the folder's name keeps the folder from being made, so the copy has
    // nowhere to go.
    home.write(QStringLiteral("data"), "a file where the folder should be");
    EXPECT_FALSE(CreateDatabaseFromTemplate(QStringLiteral("KoData.db"), DatabaseFileName(Gw)));
    EXPECT_EQ(messages.take(), QStringList{MessageTips.DealDataCreatfile + QStringLiteral(" [KoData_GW1.db] ")
                                           + MessageTips.DealDataFailure});
}

TEST(StoreWithoutTemplate, EveryCallShowsTheMessageAndTheOperationRaises)
{
    // Uses no fixture, as it needs a home without the template; the home and the message recorder
    // are therefore set up here.
    test::TempHome home(test::TempHome::Resources::None);
    test::RecordingMessages messages;
    const QString expected =
        MessageTips.DealDataTheFile + QStringLiteral(" [KoData.db] ") + MessageTips.DealDataNotExist;

    // The path is returned even though no file could be made; the failure shows only in the
    // message.
    EXPECT_EQ(DatabaseConnectionString(QStringLiteral("KoData_GW1.db")),
              home.file(QStringLiteral("data/KoData_GW1.db")));
    EXPECT_EQ(messages.take(), QStringList{expected});
    TCollectData rec;
    EXPECT_ANY_THROW(LatestRow(TStoreTable::MinuteData, Gw, QString(), rec));
    EXPECT_ANY_THROW(
        InsertRows(TStoreTable::SecondData,
                   {Row({.meter = "1", .time = "2011-03-16 10:00:00", .power = 1, .sumEnergy = 2, .energy = 3})}));
    // One message from the read and one from the write: a missing template is reported again on
    // each call, unlike an unusable file, which is reported once.
    EXPECT_EQ(messages.take(), (QStringList{expected, expected}));
    // Nothing was made half-way: no data folder, no file.
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("data"))));
    ReleaseDatabaseConnections();
}

} // namespace
} // namespace korvex
