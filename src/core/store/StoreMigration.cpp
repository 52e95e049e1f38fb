#include "core/store/StoreMigration.h"
#include "core/common/AppPaths.h"
#include "core/common/Logging.h"
#include "core/common/MessageService.h"
#include "core/common/MessageTips.h"
#include "core/common/SettingKeys.h"
#include "core/store/DatabaseFiles.h"
#include "core/store/FileAccess.h"
#include "core/store/MeterLimits.h"
#include "core/store/StoreDatabase.h"
#include "core/store/TypeSpans.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <cmath>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <tuple>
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

// What tells one state of a file from another: a file refused once is not inspected,
// shown and logged again on every operation, only once it changed. The time of change
// may not tell two writes in a row apart; the database header (its layout version
// among them) does.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modified = 0; // ns
    QByteArray header;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    QFile file(path);
    const QByteArray header = file.open(QIODevice::ReadOnly) ? file.read(100) : QByteArray();
    return {st.st_dev, st.st_ino, st.st_size, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, header};
}

struct Refusal {
    FileStamp stamp;
    QString reason;
};

std::map<QString, Refusal>& Refusals()
{
    thread_local std::map<QString, Refusal> refusals;
    return refusals;
}

// reason completes a sentence about the file: "is not a database". The user has been
// told, when it was first refused.
[[noreturn]] void Refuse(const QString& path, const QString& reason)
{
    throw StoreError(path + u' ' + reason, StoreError::Reporting::Told);
}

[[noreturn]] void RefuseFile(const QString& path, const QString& reason)
{
    Refusals()[path] = Refusal{StampOf(path), reason};
    const QString name = QFileInfo(path).fileName();
    ShowMessage(MessageTips.DealDataTheFile + QStringLiteral(" [") + name + QStringLiteral("] ") + reason);
    WriteExceptionLog(QStringLiteral("OpenStore(") + path + QStringLiteral(") raise:'") + reason + u'\'');
    Refuse(path, reason);
}

// Refused again, silently, while the file is as it was when it was refused.
void RefuseAgainIfUnchanged(const QString& path)
{
    const auto refused = Refusals().find(path);
    if (refused == Refusals().end())
        return;
    if (refused->second.stamp == StampOf(path))
        Refuse(path, refused->second.reason);
    Refusals().erase(refused);
}

int ReadVersion(SQLite::Database& db)
{
    SQLite::Statement q(db, "PRAGMA user_version");
    return q.executeStep() ? q.getColumn(0).getInt() : 0;
}

// The file's layout version, read without writing to it; refuses what is not ours.
int InspectedVersion(const QString& path)
{
    if (QFileInfo(path).isDir())
        RefuseFile(path, QStringLiteral("is a folder, not a database"));
    try {
        const ReadOnlyOpening opening = ReadOnlyOpen(path);
        SQLite::Database db(opening.name, opening.flags);
        // An empty file is an empty database to SQLite: not ours either.
        SQLite::Statement ours(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'SecondData'");
        if (!ours.executeStep() || ours.getColumn(0).getInt() != 1)
            RefuseFile(path, QStringLiteral("holds no measurement tables"));
        return ReadVersion(db);
    } catch (const SQLite::Exception& e) {
        if (!IsNotADatabase(e))
            throw;
        RefuseFile(path, (e.getErrorCode() & 0xFF) == SQLITE_NOTADB
                             ? QStringLiteral("is not a database")
                             : QStringLiteral("is damaged: ") + QString::fromUtf8(e.what()));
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

void CopyTable(SQLite::Database& db, TStoreTable table, int version)
{
    // In key order, so the copy is written front to back; of two rows of one identity
    // (the first layout's heap tables) the one written last wins.
    db.exec(Sql(version == 0 ? "INSERT OR REPLACE INTO main.%T SELECT ZQ52G_ID, ZQ52T_ID, CollectTime, Power,"
                               " SumEnergy, Energy, Temperature, Cost, Type FROM legacy.%T"
                               " ORDER BY ZQ52G_ID, ZQ52T_ID, CollectTime, rowid"
                             : "INSERT INTO main.%T SELECT ZQ52G_ID, ZQ52T_ID, CollectTime, Power,"
                               " SumEnergy, Energy, Temperature, Cost, Type FROM legacy.%T"
                               " ORDER BY ZQ52G_ID, ZQ52T_ID, CollectTime",
                table));
}

qint64 CountOf(SQLite::Database& db, const std::string& sql)
{
    SQLite::Statement q(db, sql);
    return q.executeStep() ? q.getColumn(0).getInt64() : 0;
}

// The first layout could hold one identity twice (a coarse reading beside the roll-up of
// its period), and the copy kept the one written last. Of such rows the copy keeps
// instead the one consistent with the meter's rows before it: never a negative energy
// when the other's is not, then the one whose energy is the growth of its reading since
// the meter's previous row (week rows add up days, so for them this does not count),
// and of rows alike the one written last.
void KeepConsistentDuplicates(SQLite::Database& db, TStoreTable table)
{
    if (CountOf(db, Sql("SELECT count(*) FROM legacy.%T", table))
        == CountOf(db, Sql("SELECT count(*) FROM main.%T", table)))
        return;
    SQLite::Statement twice(db, Sql("SELECT ZQ52G_ID, ZQ52T_ID, CollectTime FROM legacy.%T"
                                    " GROUP BY ZQ52G_ID, ZQ52T_ID, CollectTime HAVING count(*) > 1"
                                    " ORDER BY ZQ52G_ID, ZQ52T_ID, CollectTime",
                                    table));
    SQLite::Statement rows(db, Sql("SELECT rowid, ifnull(Energy, 0), ifnull(SumEnergy, 0) FROM legacy.%T"
                                   " WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2 AND CollectTime = ?3 ORDER BY rowid",
                                   table));
    SQLite::Statement before(db, Sql("SELECT ifnull(SumEnergy, 0) FROM main.%T WHERE ZQ52G_ID = ?1 AND ZQ52T_ID = ?2"
                                     " AND CollectTime < ?3 ORDER BY CollectTime DESC LIMIT 1",
                                     table));
    SQLite::Statement keep(db, Sql("INSERT OR REPLACE INTO main.%T SELECT ZQ52G_ID, ZQ52T_ID, CollectTime, Power,"
                                   " SumEnergy, Energy, Temperature, Cost, Type FROM legacy.%T WHERE rowid = ?1",
                                   table));
    const auto bindIdentity = [&twice](SQLite::Statement& q) {
        for (int i = 0; i < 3; ++i)
            q.bind(i + 1, twice.getColumn(i).getText());
    };
    while (twice.executeStep()) {
        std::optional<double> previous;
        bindIdentity(before);
        if (table != TStoreTable::WeekData && before.executeStep())
            previous = before.getColumn(0).getDouble();
        before.reset();
        // (negative, distance from the growth, -rowid): the least is kept.
        std::optional<std::tuple<bool, double, qint64>> best;
        bindIdentity(rows);
        while (rows.executeStep()) {
            const qint64 rowid = rows.getColumn(0).getInt64();
            const double energy = rows.getColumn(1).getDouble();
            const double growth = previous ? rows.getColumn(2).getDouble() - *previous : energy;
            const std::tuple<bool, double, qint64> rank{energy < 0, std::abs(energy - growth), -rowid};
            if (!best || rank < *best)
                best = rank;
        }
        rows.reset();
        keep.bind(1, static_cast<int64_t>(-std::get<2>(*best)));
        keep.exec();
        keep.reset();
    }
}

// The time of the reading a row's period starts from, as SQL over the row's time t: that
// of the period just before it; for samples, the earliest one two sample intervals
// (?2 seconds) may lie back.
const char* PeriodBefore(TStoreTable table)
{
    switch (table) {
    case TStoreTable::SecondData:
        return "datetime(t, '-' || ?2 || ' seconds')";
    case TStoreTable::MinuteData:
        return "datetime(t, '-1 minute')";
    case TStoreTable::HourData:
        return "datetime(t, '-1 hour')";
    case TStoreTable::DayData:
        return "datetime(t, '-1 day')";
    case TStoreTable::MonthData:
        return "datetime(t, '-1 month')";
    default:
        return "datetime(t, '-1 year')";
    }
}

// What the older layouts' rules stored as measured though nothing measured it: a
// meter's first reading in a table (its whole count, or 0), a reading after a break (the
// whole break's energy) and one that started a new count (a negative energy). Those rows
// get an unknown energy and cost, as the store writes them now, and an hour … year
// reading an unknown power, which came of that energy.
void ForgetUnmeasured(SQLite::Database& db, TStoreTable table)
{
    const bool reading = table != TStoreTable::SecondData && table != TStoreTable::MinuteData;
    std::vector<std::string> gateways;
    {
        SQLite::Statement q(db, Sql("SELECT DISTINCT ZQ52G_ID FROM main.%T", table));
        while (q.executeStep())
            gateways.push_back(q.getColumn(0).getText());
    }
    SQLite::Statement forget(
        db, Sql((std::string("UPDATE main.%T SET Energy = NULL, Cost = NULL") + (reading ? ", Power = NULL" : "")
                 + " WHERE ZQ52G_ID = ?1 AND (ZQ52T_ID, CollectTime) IN (SELECT m, t FROM (SELECT ZQ52T_ID m,"
                   " CollectTime t, Energy e, lag(CollectTime) OVER (PARTITION BY ZQ52T_ID ORDER BY CollectTime) b"
                   " FROM main.%T WHERE ZQ52G_ID = ?1) WHERE b IS NULL OR b < "
                 + PeriodBefore(table) + " OR e < ?3)")
                    .c_str(),
                table));
    for (const std::string& gateway : gateways) {
        forget.bind(1, gateway);
        if (table == TStoreTable::SecondData) {
            const int seconds = settings::MetSampleInterval(QString::fromStdString(gateway)).read();
            forget.bind(2, 2 * (seconds > 0 ? seconds : 30));
        }
        forget.bind(3, NewCountBelow);
        forget.exec();
        forget.reset();
    }
}

// The store's own tables that a file of layout 1 may have gained when first needed: the
// rows set aside are measurements, and the roll-up marks keep collection asking again.
void CopyStoreBookkeeping(SQLite::Database& db)
{
    for (const char* table : {"RolledUp", "SetAside"}) {
        SQLite::Statement has(db, "SELECT count(*) FROM legacy.sqlite_schema WHERE type = 'table' AND name = ?1");
        has.bind(1, table);
        if (has.executeStep() && has.getColumn(0).getInt() == 1)
            db.exec(std::string("INSERT INTO main.") + table + " SELECT * FROM legacy." + table);
    }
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

// Builds the current layout in `fresh` from the file at `path`, of layout `version`.
void BuildCopy(const QString& path, const QString& fresh, int version)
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
    for (const TStoreTable table : AllStoreTables) {
        CopyTable(db, table, version);
        if (version == 0)
            KeepConsistentDuplicates(db, table);
        if (table != TStoreTable::WeekData)
            ForgetUnmeasured(db, table);
    }
    db.exec("INSERT INTO main.Electricity (appliance, consumption, power)"
            " SELECT appliance, consumption, power FROM legacy.Electricity");
    CopyStoreBookkeeping(db);
    for (const auto& index : indexes)
        db.exec(index.second);
    for (const TStoreTable table : AllStoreTables)
        FillTypeSpans(db, table);
    db.exec("COMMIT");
    CheckCopy(db);
    db.exec("DETACH DATABASE legacy");
    db.exec("PRAGMA journal_mode=WAL");
}

// The copy takes the old file's place with its mode, owner and group.
void KeepModeAndOwner(const QString& path, const QString& copy)
{
    const QByteArray from = QFile::encodeName(path), to = QFile::encodeName(copy);
    struct stat old {
    }, made{};
    if (::stat(from.constData(), &old) != 0 || ::stat(to.constData(), &made) != 0)
        Fail(QStringLiteral("cannot read the mode of ") + path);
    if ((old.st_uid != made.st_uid || old.st_gid != made.st_gid)
        && ::chown(to.constData(), old.st_uid, old.st_gid) != 0)
        Fail(QStringLiteral("cannot give the copy the owner and group of ") + path);
    if (::chmod(to.constData(), old.st_mode & 07777) != 0)
        Fail(QStringLiteral("cannot give the copy the mode of ") + path);
}

void Migrate(const QString& path, int version)
{
    const QString fresh = path + QStringLiteral(".migrating");
    const QString backup = path + QStringLiteral(".bak");
    const QString backupPart = backup + QStringLiteral(".part");
    if (!StoreFileWritable(path))
        Fail(QStringLiteral("the file or its folder cannot be written"));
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
        BuildCopy(path, fresh, version);
        KeepModeAndOwner(path, fresh);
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

LayoutCheck BringToCurrentLayout(const QString& path)
{
    RefuseAgainIfUnchanged(path);
    const int version = InspectedVersion(path);
    if (version == StoreSchemaVersion)
        return {};
    if (version < 0 || version > StoreSchemaVersion)
        RefuseFile(path, QStringLiteral("has layout version %1, which this program does not know (it reads 0 to %2);"
                                        " it is left as it is")
                             .arg(version)
                             .arg(StoreSchemaVersion));
    try {
        Migrate(path, version);
        return {true, version};
    } catch (const std::exception& e) {
        const QString name = QFileInfo(path).fileName();
        const QString reason = QString::fromUtf8(e.what());
        WriteExceptionLog(
            QStringLiteral("Migrating ") + name
            + QStringLiteral(" to layout version %1 failed, it stays in use as it is:'").arg(StoreSchemaVersion)
            + reason + u'\'');
        // Not only in the log: said once for the file and the reason, as its connection is made again.
        static QSet<QString> said;
        if (!said.contains(path + u'\n' + reason)) {
            said.insert(path + u'\n' + reason);
            ShowMessage(MessageTips.DealDataTheFile + QStringLiteral(" [") + name
                        + QStringLiteral("] could not be brought to layout version %1 and stays in use as it is: ")
                              .arg(StoreSchemaVersion)
                        + reason);
        }
        return {version >= 1, std::nullopt};
    }
}

} // namespace korvex
