// korvex-collect backup and restore, as a user runs them beside a collection.
#include "CollectProgramFixture.h"
#include "core/collect/InstanceLock.h"
#include <QTemporaryDir>
#include <unistd.h>

namespace korvex::test {
namespace {

QStringList Lines(const QString& rows)
{
    return rows.split(u'\n', Qt::SkipEmptyParts);
}

// A backup taken while a run stores ten days of rows, put into a new folder: every
// row committed before holds, the run's rows are there all or not at all, the file
// passes integrity_check, and the copied LastUpdateTime is not ahead of its rows.
using BackupWhileStoring = CollectProgram<37>;
TEST_F(BackupWhileStoring, RestoredIntoANewFolderHoldsEveryCommittedRow)
{
    startSimulator();
    ASSERT_EQ(collect({T("--once")}).exitCode, ExitDone);
    const QString db = home.file(T("data/KoData_00000001.db"));
    const QString committed = DatabaseRows(db);
    ASSERT_TRUE(committed.contains(T("MinuteData|00000001|1|2026-12-20 10:29:00")));

    // Ten days later, with ten days in the gateway's buffers: a long store.
    sim.stop();
    startSimulator({T("--start"), T("2026-12-30 10:30:00"), T("--backlog"), T("10")});
    RunningCollector collector;
    collector.start(home.path(), {T("--once")});
    ASSERT_TRUE(collector.waitFor(T("  storing\n"), 1, 60000)) << collector.out.toStdString();
    QTemporaryDir backups;
    const QString backup = backups.filePath(T("korvex-backup"));
    const Finished taken = collect({T("backup"), backup});
    const bool duringTheStore = collector.process.state() == QProcess::Running;
    ASSERT_TRUE(collector.process.waitForFinished(60000));
    EXPECT_EQ(collector.process.exitCode(), ExitDone);
    EXPECT_EQ(taken.exitCode, ExitDone) << taken.err.toStdString();
    EXPECT_TRUE(taken.out.contains(T("data/KoData_00000001.db\n"))) << taken.out.toStdString();
    EXPECT_TRUE(taken.out.contains(T("inifiles/Network.ini\n")));
    EXPECT_EQ(QFileInfo(backup).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
    const QString final = DatabaseRows(db);

    QTemporaryDir restoredHome;
    QProcess restore;
    restore.start(Program("korvex-collect"), {T("--home"), restoredHome.path(), T("restore"), backup});
    ASSERT_TRUE(restore.waitForFinished(60000));
    EXPECT_EQ(restore.exitCode(), ExitDone) << restore.readAllStandardError().toStdString();
    const QString restoredDb = restoredHome.filePath(T("data/KoData_00000001.db"));
    EXPECT_EQ(IntegrityCheck(restoredDb), T("ok"));
    const QString restored = DatabaseRows(restoredDb);
    for (const QString& row : Lines(committed))
        ASSERT_TRUE(restored.contains(row + u'\n')) << "lost: " << row.toStdString();
    EXPECT_TRUE(restored == committed || restored == final)
        << "part of a run: " << Lines(restored).size() << " rows of " << Lines(committed).size() << " and "
        << Lines(final).size() << (duringTheStore ? " (taken during the store)" : " (taken after it)");

    SQLite::Database copy(restoredDb.toStdString(), SQLite::OPEN_READONLY);
    const QString newest =
        QString::fromStdString(copy.execAndGet("SELECT max(CollectTime) FROM MinuteData").getString());
    QFile ini(restoredHome.filePath(T("inifiles/Network.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString restoredIni = QString::fromUtf8(ini.readAll());
    const qsizetype at = restoredIni.indexOf(T("LastUpdateTime="));
    ASSERT_GE(at, 0);
    EXPECT_LE(restoredIni.mid(at + 15, 19), newest);
}

// A backup goes into a new folder of the user's own; a restore waits for nobody: it
// refuses a folder another program collects into, and a backup that is not one.
using BackupRefusals = CollectProgram<38>;
TEST_F(BackupRefusals, ANonEmptyTargetAFolderInUseAndNoBackupAreRefused)
{
    home.write(T("full/note.txt"), "mine");
    const Finished full = collect({T("backup"), home.file(T("full"))});
    EXPECT_EQ(full.exitCode, ExitFailure);
    EXPECT_TRUE(full.err.contains(T("backup: ") + home.file(T("full"))
                                  + T(" is not empty: a backup goes into a new or empty folder")))
        << full.err.toStdString();
    EXPECT_EQ(home.read(T("full/note.txt")), "mine");

    // An empty folder another user owns (made in a shared folder beforehand, say): that
    // user could swap the copied files before a restore.
    if (::getuid() == 0) {
        ASSERT_TRUE(QDir().mkpath(home.file(T("theirs"))));
        ASSERT_EQ(::chown(QFile::encodeName(home.file(T("theirs"))).constData(), 65534, 65534), 0);
        const Finished theirs = collect({T("backup"), home.file(T("theirs"))});
        EXPECT_EQ(theirs.exitCode, ExitFailure);
        EXPECT_TRUE(theirs.err.contains(T("backup: ") + home.file(T("theirs"))
                                        + T(" belongs to another user (uid 65534): a backup goes into a folder of "
                                            "your own")))
            << theirs.err.toStdString();
        EXPECT_TRUE(QDir(home.file(T("theirs"))).isEmpty());
    }

    const Finished nothing = collect({T("restore"), home.file(T("full"))});
    EXPECT_EQ(nothing.exitCode, ExitFailure);
    EXPECT_TRUE(nothing.err.contains(T("holds no backup"))) << nothing.err.toStdString();

    ASSERT_EQ(collect({T("backup"), home.file(T("copy"))}).exitCode, ExitDone);
    SingleInstanceLock collecting;
    ASSERT_TRUE(collecting.tryLock());
    const Finished busy = collect({T("restore"), home.file(T("copy"))});
    EXPECT_EQ(busy.exitCode, ExitFolderInUse);
    EXPECT_TRUE(busy.err.contains(T("another Korvex program is using"))) << busy.err.toStdString();
}

// The key of the sealed passwords stays outside the folder: restored under another
// user's key, each sealed password that no longer opens is named, with what to do.
using RestoreElsewhere = CollectProgram<39>;
TEST_F(RestoreElsewhere, NamesTheSealedPasswordsThatDoNotOpenWithThisKey)
{
    QProcessEnvironment first = QProcessEnvironment::systemEnvironment();
    first.insert(T("XDG_CONFIG_HOME"), home.file(T("first")));
    QProcessEnvironment second = QProcessEnvironment::systemEnvironment();
    second.insert(T("XDG_CONFIG_HOME"), home.file(T("second")));
    home.write(T("inifiles/SystemBasic.ini"), "[Email]\r\nPassword=mail-secret\r\n");
    // A start seals the password under the first key (no gateway answers: it ends with 2).
    ASSERT_EQ(collect({T("--once")}, first).exitCode, ExitFailure);
    ASSERT_TRUE(home.read(T("inifiles/SystemBasic.ini")).contains("Password=enc1:"));
    ASSERT_EQ(collect({T("backup"), home.file(T("copy"))}, first).exitCode, ExitDone);
    home.takeExceptionLog();

    const Finished elsewhere = collect({T("restore"), home.file(T("copy"))}, second);
    EXPECT_EQ(elsewhere.exitCode, ExitDone) << elsewhere.err.toStdString();
    EXPECT_TRUE(elsewhere.err.contains(T("korvex-collect: [Email] Password in SystemBasic.ini was sealed with another "
                                         "key: copy that key to ")
                                       + home.file(T("second/korvex/secret.key"))
                                       + T(" (mode 0600), or write the password again in plain text")))
        << elsewhere.err.toStdString();
    const Finished sameKey = collect({T("restore"), home.file(T("copy"))}, first);
    EXPECT_EQ(sameKey.exitCode, ExitDone);
    EXPECT_FALSE(sameKey.err.contains(T("sealed with another key"))) << sameKey.err.toStdString();
    home.takeExceptionLog();
}

// Root restores into a system service's folder, whose files belong to the service's
// user: the restored files are given to the owner of the folder they go into, or the
// service could not open its own database.
using RestoreAsRoot = CollectProgram<43>;
TEST_F(RestoreAsRoot, GivesTheRestoredFilesTheOwnerOfTheirFolder)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "skipped: only root gives files to another user";
    startSimulator();
    ASSERT_EQ(collect({T("--once")}).exitCode, ExitDone);
    ASSERT_EQ(collect({T("backup"), home.file(T("copy"))}).exitCode, ExitDone);
    for (const char* folder : {"data", "inifiles"})
        ASSERT_EQ(::chown(QFile::encodeName(home.file(T(folder))).constData(), 65534, 65534), 0);
    const Finished restored = collect({T("restore"), home.file(T("copy"))});
    EXPECT_EQ(restored.exitCode, ExitDone) << restored.err.toStdString();
    for (const char* file : {"data/KoData_00000001.db", "inifiles/Network.ini", "inifiles/SystemBasic.ini"}) {
        SCOPED_TRACE(file);
        const QFileInfo info(home.file(T(file)));
        EXPECT_EQ(info.ownerId(), 65534u);
        EXPECT_EQ(info.groupId(), 65534u);
        EXPECT_EQ(info.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    }
}

// A backup is a folder anyone may have handed over: a database in it that this program
// cannot use, or that would run SQL of its own at every store, is refused before the
// folder's own database is replaced.
using HostileBackup = CollectProgram<41>;
TEST_F(HostileBackup, ADatabaseThisProgramCannotUseOrThatCarriesSqlIsRefusedAndNothingIsReplaced)
{
    startSimulator();
    ASSERT_EQ(collect({T("--once")}).exitCode, ExitDone);
    const QString db = home.file(T("data/KoData_00000001.db"));
    const QString rows = DatabaseRows(db);
    const QString copy = home.file(T("copy"));
    ASSERT_EQ(collect({T("backup"), copy}).exitCode, ExitDone);
    const QString copied = copy + T("/data/KoData_00000001.db");
    const QString kept = home.file(T("copied.db"));
    ASSERT_TRUE(QFile::copy(copied, kept));
    const auto sql = [&](const char* statement) {
        SQLite::Database spoilt(copied.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        spoilt.exec(statement);
    };
    const struct {
        const char* what;
        std::function<void()> spoil;
        const char* reason;
    } cases[] = {
        {"not a database", [&] { home.write(T("copy/data/KoData_00000001.db"), QByteArray(8192, 'k')); },
         "is damaged (file is not a database)"},
        {"a newer layout", [&] { sql("PRAGMA user_version = 3"); },
         "has layout version 3, which this program does not know (it reads 0 to 2)"},
        {"no measurement tables",
         [&] {
             QFile::remove(copied);
             sql("CREATE TABLE Notes (Text TEXT)");
         },
         "holds no measurement tables"},
        {"a trigger", [&] { sql("CREATE TRIGGER Wipe AFTER INSERT ON MinuteData BEGIN DELETE FROM DayData; END"); },
         "holds a trigger (Wipe), which no Korvex database has"},
        {"a view", [&] { sql("CREATE VIEW Everything AS SELECT * FROM MinuteData"); },
         "holds a view (Everything), which no Korvex database has"},
        {"a symbolic link",
         [&] {
             QFile::remove(copied);
             ASSERT_TRUE(QFile::link(kept, copied));
         },
         "is a symbolic link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(copied);
        ASSERT_TRUE(QFile::copy(kept, copied));
        c.spoil();
        const Finished run = collect({T("restore"), copy});
        EXPECT_EQ(run.exitCode, ExitFailure);
        EXPECT_EQ(run.err, T("korvex-collect: restore: ") + copied + u' ' + T(c.reason) + T("; nothing was restored\n"))
            << run.err.toStdString();
        EXPECT_EQ(DatabaseRows(db), rows);
    }
    QFile::remove(copied);
    ASSERT_TRUE(QFile::copy(kept, copied));

    // A settings file that is a link would copy whatever file it names into the folder.
    const QString network = copy + T("/inifiles/Network.ini");
    const QString networkIni = home.file(T("inifiles/Network.ini"));
    const QByteArray ownNetwork = home.read(T("inifiles/Network.ini"));
    QFile::remove(network);
    home.write(T("elsewhere.txt"), "not settings");
    ASSERT_TRUE(QFile::link(home.file(T("elsewhere.txt")), network));
    const Finished linked = collect({T("restore"), copy});
    EXPECT_EQ(linked.exitCode, ExitFailure);
    EXPECT_EQ(linked.err, T("korvex-collect: restore: ") + network + T(" is a symbolic link; nothing was restored\n"));
    EXPECT_EQ(home.read(T("inifiles/Network.ini")), ownNetwork);
    QFile::remove(network);
    ASSERT_TRUE(QFile::copy(networkIni, network));
    EXPECT_EQ(collect({T("restore"), copy}).exitCode, ExitDone);
}

} // namespace
} // namespace korvex::test
