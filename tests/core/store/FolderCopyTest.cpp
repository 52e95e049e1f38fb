#include "TestHome.h"
#include "core/store/Backup.h"
#include "core/store/DatabaseFiles.h"
#include <QDir>
#include <QFileInfo>
#include <SQLiteCpp/Database.h>

namespace korvex {
namespace {

// Rows enough for several steps of a copy (8 MB).
void WriteLargeDatabase(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("CREATE TABLE SecondData (Blob BLOB)");
    db.exec("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 4000)"
            " INSERT INTO SecondData SELECT randomblob(2000) FROM c");
}

int Rows(const QString& path)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    return db.execAndGet("SELECT count(*) FROM SecondData").getInt();
}

// A backup or a restore asked to stop (SIGINT, SIGTERM, a closed terminal) ends between
// two steps of its copy and leaves no half of it: a backup folder with part of a
// database would pass for a backup, a half restored file for the folder's own.
TEST(FolderCopy, AStopDuringTheCopyLeavesNoPartOfIt)
{
    test::TempHome home;
    const QString db = home.file(QStringLiteral("data/KoData_00000001.db"));
    WriteLargeDatabase(db);
    const QString dest = home.file(QStringLiteral("backup"));
    int asked = 0;
    try {
        BackupAppFolder(dest, [&asked] { return ++asked == 2; });
        ADD_FAILURE() << "the backup was not stopped";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("it was stopped; what it had copied is removed"));
    }
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(QFileInfo::exists(dest));

    // Into a folder that was there and empty: it stays, empty.
    ASSERT_TRUE(QDir().mkpath(dest));
    asked = 0;
    EXPECT_THROW(BackupAppFolder(dest, [&asked] { return ++asked == 2; }), StoreError);
    EXPECT_TRUE(QDir(dest).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));

    ASSERT_NO_THROW(BackupAppFolder(dest, [] { return false; }));
    EXPECT_EQ(Rows(dest + QStringLiteral("/data/KoData_00000001.db")), 4000);
    {
        SQLite::Database own(db.toStdString(), SQLite::OPEN_READWRITE);
        own.exec("DELETE FROM SecondData WHERE rowid > 10");
    }
    asked = 0;
    try {
        RestoreAppFolder(dest, [&asked] { return ++asked == 2; });
        ADD_FAILURE() << "the restore was not stopped";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("it was stopped before data/KoData_00000001.db was replaced; that file and the ones "
                                 "after it are as they were"));
    }
    EXPECT_EQ(Rows(db), 10);
    EXPECT_FALSE(QFileInfo::exists(db + QStringLiteral(".restoring")));
}

} // namespace
} // namespace korvex
