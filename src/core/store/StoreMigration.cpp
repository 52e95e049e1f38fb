#include "core/store/StoreMigration.h"
#include "core/common/AppPaths.h"
#include "core/common/Logging.h"
#include "core/common/MessageService.h"
#include "core/common/MessageTips.h"
#include "core/store/DatabaseFiles.h"
#include "core/store/StoreDatabase.h"
#include "core/store/TypeSpans.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace korvex {

namespace {

std::string Native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

bool IsNotADatabase(const SQLite::Exception& e)
{
    const int code = e.getErrorCode() & 0xFF;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

[[noreturn]] void RefuseFile(const QString& path, const QString& reason)
{
    const QString name = QFileInfo(path).fileName();
    ShowMessage(MessageTips.DealDataTheFile + QStringLiteral(" [") + name + QStringLiteral("] ") + reason);
    WriteExceptionLog(QStringLiteral("OpenStore(") + path + QStringLiteral(") raise:'") + reason + u'\'');
    throw StoreError(QStringLiteral("%1: %2").arg(path, reason));
}

int ReadVersion(SQLite::Database& db)
{
    SQLite::Statement q(db, "PRAGMA user_version");
    return q.executeStep() ? q.getColumn(0).getInt() : 0;
}

// The file's layout version, read without writing to it; refuses what is not ours.
int InspectedVersion(const QString& path)
{
    try {
        SQLite::Database db(Native(path), SQLite::OPEN_READONLY);
        // An empty file is an empty database to SQLite: not ours either.
        SQLite::Statement ours(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'SecondData'");
        if (!ours.executeStep() || ours.getColumn(0).getInt() != 1)
            RefuseFile(path, QStringLiteral("holds no measurement tables"));
        return ReadVersion(db);
    } catch (const SQLite::Exception& e) {
        if (!IsNotADatabase(e))
            throw;
        RefuseFile(path, QString::fromUtf8(e.what()));
    }
}

void Fail(const QString& why)
{
    throw StoreError(why);
}

void RemoveWithJournals(const QString& path)
{
    for (const char* tail : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1StringView(tail));
}

void Sync(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!synced)
        Fail(QStringLiteral("cannot flush %1 to disk").arg(path));
}

void CopyTable(SQLite::Database& db, TStoreTable table)
{
    // In key order, so the copy is written front to back; of two rows of one identity
    // the one written last wins.
    db.exec(Sql("INSERT OR REPLACE INTO main.%T SELECT ZQ52G_ID, ZQ52T_ID, CollectTime, Power, SumEnergy, Energy,"
                " Temperature, Cost, Type FROM legacy.%T ORDER BY ZQ52G_ID, ZQ52T_ID, CollectTime, rowid",
                table));
}

// Every stored identity of the old file is one row of the copy, and the copy is sound.
void CheckCopy(SQLite::Database& db)
{
    for (const TStoreTable table : AllStoreTables) {
        SQLite::Statement q(db, Sql("SELECT (SELECT count(*) FROM main.%T), (SELECT count(*) FROM"
                                    " (SELECT DISTINCT ZQ52G_ID, ZQ52T_ID, CollectTime FROM legacy.%T))",
                                    table));
        q.executeStep();
        const qint64 copied = q.getColumn(0).getInt64(), identities = q.getColumn(1).getInt64();
        if (copied != identities)
            Fail(QStringLiteral("%1 has %2 rows in the copy for %3 identities")
                     .arg(QLatin1StringView(TableName(table)))
                     .arg(copied)
                     .arg(identities));
    }
    SQLite::Statement appliances(
        db, "SELECT (SELECT count(*) FROM main.Electricity), (SELECT count(*) FROM legacy.Electricity)");
    appliances.executeStep();
    if (appliances.getColumn(0).getInt64() != appliances.getColumn(1).getInt64())
        Fail(QStringLiteral("Electricity lost rows in the copy"));
    SQLite::Statement integrity(db, "PRAGMA main.integrity_check");
    const QString verdict = integrity.executeStep() ? TextOf(integrity.getColumn(0)) : QString();
    if (verdict != u"ok")
        Fail(QStringLiteral("the copy fails its integrity check: ") + verdict);
}

// Builds the current layout in `fresh` from the file at `path`.
void BuildCopy(const QString& path, const QString& fresh)
{
    if (!CopyFileWhole(ResourceFilePath(QStringLiteral("Model/KoData.db")), fresh))
        Fail(QStringLiteral("cannot copy the template Model/KoData.db to ") + fresh);
    SQLite::Database db(Native(fresh), SQLite::OPEN_READWRITE);
    if (ReadVersion(db) != StoreSchemaVersion)
        Fail(QStringLiteral("the template Model/KoData.db has layout version %1").arg(ReadVersion(db)));
    // A copy that fails half-way is thrown away: it needs no journal.
    db.exec("PRAGMA journal_mode=OFF");
    db.exec("PRAGMA synchronous=OFF");
    SQLite::Statement attach(db, "ATTACH DATABASE ?1 AS legacy");
    attach.bind(1, Native(path));
    attach.exec();

    // The indexes are built after the rows, in one pass each.
    std::vector<std::pair<std::string, std::string>> indexes; // name, statement
    {
        SQLite::Statement q(db, "SELECT name, sql FROM main.sqlite_schema WHERE type = 'index' AND sql IS NOT NULL");
        while (q.executeStep())
            indexes.emplace_back(q.getColumn(0).getText(), q.getColumn(1).getText());
    }
    for (const auto& index : indexes)
        db.exec("DROP INDEX main." + index.first);
    db.exec("BEGIN");
    for (const TStoreTable table : AllStoreTables)
        CopyTable(db, table);
    db.exec("INSERT INTO main.Electricity (appliance, consumption, power)"
            " SELECT appliance, consumption, power FROM legacy.Electricity");
    for (const auto& index : indexes)
        db.exec(index.second);
    for (const TStoreTable table : AllStoreTables)
        FillTypeSpans(db, table);
    db.exec("COMMIT");
    CheckCopy(db);
    db.exec("DETACH DATABASE legacy");
    db.exec("PRAGMA journal_mode=WAL");
}

void Migrate(const QString& path)
{
    const QString fresh = path + QStringLiteral(".migrating");
    const QString backup = path + QStringLiteral(".bak");
    const QString backupPart = backup + QStringLiteral(".part");
    // What an interrupted attempt left.
    RemoveWithJournals(fresh);
    QFile::remove(backupPart);
    try {
        // The old file's log folded in first, so that the file alone holds every row
        // and its backup is whole.
        {
            SQLite::Database old(Native(path), SQLite::OPEN_READWRITE);
            old.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        }
        BuildCopy(path, fresh);
        Sync(fresh, O_RDONLY);
        if (QFileInfo(path + QStringLiteral("-wal")).size() > 0)
            Fail(QStringLiteral("another program writes to it"));
        // The backup is a second name of the old file; the rename then puts the copy in
        // its place in one step.
        if (::link(QFile::encodeName(path).constData(), QFile::encodeName(backupPart).constData()) != 0
            || ::rename(QFile::encodeName(backupPart).constData(), QFile::encodeName(backup).constData()) != 0)
            Fail(QStringLiteral("cannot keep the old file as ") + backup);
        if (::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) != 0)
            Fail(QStringLiteral("cannot put the copy in its place"));
        Sync(QFileInfo(path).absolutePath(), O_RDONLY | O_DIRECTORY);
    } catch (...) {
        RemoveWithJournals(fresh);
        QFile::remove(backupPart);
        throw;
    }
}

} // namespace

bool BringToCurrentLayout(const QString& path)
{
    const int version = InspectedVersion(path);
    if (version == StoreSchemaVersion)
        return true;
    if (version < 0 || version > StoreSchemaVersion)
        RefuseFile(path, QStringLiteral("has layout version %1, which this program does not know (it reads 0 to %2);"
                                        " it is left as it is")
                             .arg(version)
                             .arg(StoreSchemaVersion));
    try {
        Migrate(path);
        return true;
    } catch (const std::exception& e) {
        WriteExceptionLog(
            QStringLiteral("Migrating ") + QFileInfo(path).fileName()
            + QStringLiteral(" to layout version %1 failed, it stays in use as it is:'").arg(StoreSchemaVersion)
            + QString::fromUtf8(e.what()) + u'\'');
        return false;
    }
}

} // namespace korvex
