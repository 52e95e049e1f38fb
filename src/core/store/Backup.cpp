#include "core/store/Backup.h"
#include "core/common/AppPaths.h"
#include "core/common/Secrets.h"
#include "core/common/SettingKeys.h"
#include "core/common/Settings.h"
#include "core/store/DatabaseFiles.h"
#include "core/store/StoreMigration.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/Database.h>
#include <cstdio>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex {

namespace {

const QString kSettingsFolder = QStringLiteral("inifiles");
const QString kDataFolder = QStringLiteral("data");
constexpr int kBusyTimeoutMs = 5000;
constexpr int kPagesPerStep = 1024;

// The copy of a database ended on a stop.
struct CopyStopped {};

// The settings files and the gateways' databases of a folder, relative to it.
QStringList SettingsFiles(const QString& folder)
{
    QStringList files;
    for (const QString& name : QDir(folder + u'/' + kSettingsFolder).entryList({QStringLiteral("*.ini")}, QDir::Files))
        files << kSettingsFolder + u'/' + name;
    return files;
}

QStringList DatabaseFiles(const QString& folder)
{
    QStringList files;
    const QStringList names =
        QDir(folder + u'/' + kDataFolder).entryList({QStringLiteral("KoData_*.db")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QString id = name.mid(7, name.size() - 10);
        if (IsSafeGatewayId(id) && name == DatabaseFileName(id))
            files << kDataFolder + u'/' + name;
    }
    return files;
}

std::string Native(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// In steps of some MB, each of which may be stopped, all inside one read transaction
// of the source: the copy is what was committed when it began, whatever a writer
// commits meanwhile (the backup neither restarts nor mixes two states). A writer that
// holds the file for a moment (a checkpoint) is waited for.
void CopyDatabase(const QString& from, const QString& to, const StopCheck& stopRequested)
{
    try {
        SQLite::Database source(Native(from), SQLite::OPEN_READONLY, kBusyTimeoutMs);
        source.exec("BEGIN");
        source.execAndGet("SELECT count(*) FROM sqlite_schema");
        SQLite::Database target(Native(to), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, kBusyTimeoutMs);
        SQLite::Backup backup(target, source);
        for (int busy = 0;;) {
            if (stopRequested && stopRequested())
                throw CopyStopped();
            const int result = backup.executeStep(kPagesPerStep);
            if (result == SQLITE_DONE)
                return;
            if (result == SQLITE_OK)
                continue;
            if ((result != SQLITE_BUSY && result != SQLITE_LOCKED) || ++busy == 50)
                throw StoreError(QStringLiteral("the database was busy"));
            QThread::msleep(100);
        }
    } catch (const SQLite::Exception& e) {
        throw StoreError(QString::fromUtf8(e.what()));
    }
}

// Why a backup's database may not take the place of the folder's: damaged, not one of
// ours, of a layout this program does not know (the store would refuse it, the old file
// gone), or holding what no Korvex database has: a trigger or a view would run SQL of
// its own at every store. Empty when it may.
QString WhyNotRestorable(const QString& path)
{
    if (QFileInfo(path).isSymLink())
        return QStringLiteral("is a symbolic link");
    try {
        SQLite::Database db(Native(path), SQLite::OPEN_READONLY, kBusyTimeoutMs);
        const QString integrity = QString::fromStdString(db.execAndGet("PRAGMA integrity_check").getString());
        if (integrity != u"ok")
            return QStringLiteral("is damaged (%1)").arg(integrity);
        SQLite::Statement foreign(
            db, "SELECT type, name FROM sqlite_schema WHERE type NOT IN ('table', 'index') ORDER BY name");
        if (foreign.executeStep())
            return QStringLiteral("holds a %1 (%2), which no Korvex database has")
                .arg(QString::fromStdString(foreign.getColumn(0).getString()),
                     QString::fromStdString(foreign.getColumn(1).getString()));
        if (db.execAndGet("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'SecondData'").getInt()
            != 1)
            return QStringLiteral("holds no measurement tables");
        const int version = db.execAndGet("PRAGMA user_version").getInt();
        if (version < 0 || version > StoreSchemaVersion)
            return QStringLiteral("has layout version %1, which this program does not know (it reads 0 to %2)")
                .arg(version)
                .arg(StoreSchemaVersion);
        return QString();
    } catch (const SQLite::Exception& e) {
        return QStringLiteral("is damaged (%1)").arg(QString::fromUtf8(e.what()));
    }
}

// A new file the owner alone may read, as the folder it goes into.
void MakePrivateFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw StoreError(QStringLiteral("%1 cannot be made: %2").arg(path, file.errorString()));
}

// A restored file belongs to the owner of the folder it goes into: root restoring into
// a system service's folder gives it to the service's user, who could not open it
// otherwise. False when it cannot be given.
bool GiveToFolderOwner(const QString& file)
{
    struct stat folder {
    }, made{};
    const QByteArray path = QFile::encodeName(file);
    if (::stat(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), &folder) != 0
        || ::stat(path.constData(), &made) != 0)
        return false;
    return (made.st_uid == folder.st_uid && made.st_gid == folder.st_gid)
           || ::chown(path.constData(), folder.st_uid, folder.st_gid) == 0;
}

// Replaces target with source's bytes: a copy beside it, renamed over it.
void ReplaceFile(const QString& source, const QString& target)
{
    const QString temporary = target + QStringLiteral(".restoring");
    QFile::remove(temporary);
    if (!QFile::copy(source, temporary) || !GiveToFolderOwner(temporary)
        || std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(temporary);
        throw StoreError(QStringLiteral("%1 cannot be replaced").arg(target));
    }
}

// The sealed settings, by where a person finds them.
QStringList SealedElsewhere()
{
    QList<std::pair<Setting<QString>, QString>> secrets{{settings::SmtpPassword(), QStringLiteral("SystemBasic.ini")},
                                                        {settings::MqttPassword(), QStringLiteral("SystemBasic.ini")}};
    for (const QString& section : ListGatewaySections())
        secrets.append({settings::WebsitePassword(settings::GatewayID(section).read()), QStringLiteral("Network.ini")});
    QStringList refused;
    for (const auto& [secret, file] : secrets) {
        const QString stored = secret.storedText().value_or(QString());
        if (IsProtectedSecret(stored) && !OpensWithThisKey(stored))
            refused << QStringLiteral("[%1] %2 in %3").arg(secret.section(), secret.key(), file);
    }
    return refused;
}

FolderCopy CopyAppFolderTo(const QString& dest, const StopCheck& stopRequested)
{
    if (!QDir().mkpath(dest + u'/' + kSettingsFolder) || !QDir().mkpath(dest + u'/' + kDataFolder)
        || !QFile::setPermissions(dest, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw StoreError(QStringLiteral("%1 cannot be made").arg(dest));
    const QString home = AppDirectory();
    FolderCopy copy;
    // The settings before the rows: the LastUpdateTime copied is at most the rows' newest.
    for (const QString& file : SettingsFiles(home)) {
        const QString to = dest + u'/' + file;
        if (!QFile::copy(home + file, to)
            || !QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw StoreError(QStringLiteral("%1 cannot be copied to %2").arg(home + file, to));
        copy.files << file;
    }
    for (const QString& file : DatabaseFiles(home)) {
        const QString to = dest + u'/' + file;
        MakePrivateFile(to);
        try {
            CopyDatabase(home + file, to, stopRequested);
        } catch (const StoreError& e) {
            throw StoreError(QStringLiteral("%1 cannot be backed up: %2").arg(home + file, e.message()));
        }
        copy.files << file;
    }
    return copy;
}

} // namespace

FolderCopy BackupAppFolder(const QString& dest, const StopCheck& stopRequested)
{
    const QDir target(dest);
    const bool existed = target.exists();
    if (existed && !target.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        throw StoreError(QStringLiteral("%1 is not empty: a backup goes into a new or empty folder").arg(dest));
    // Its owner could swap the copied files before a restore.
    if (const uint owner = QFileInfo(dest).ownerId(); existed && owner != ::geteuid())
        throw StoreError(QStringLiteral("%1 belongs to another user (uid %2): a backup goes into a folder of your own")
                             .arg(dest)
                             .arg(owner));
    // Whatever ends it half-way, what it made goes.
    const auto removeCopy = [&] {
        QDir(dest + u'/' + kSettingsFolder).removeRecursively();
        QDir(dest + u'/' + kDataFolder).removeRecursively();
        if (!existed)
            QDir().rmdir(dest);
    };
    try {
        return CopyAppFolderTo(dest, stopRequested);
    } catch (const StoreError&) {
        removeCopy();
        throw;
    } catch (const CopyStopped&) {
        removeCopy();
        throw StoreError(QStringLiteral("it was stopped; what it had copied is removed"));
    }
}

FolderCopy RestoreAppFolder(const QString& source, const StopCheck& stopRequested)
{
    const QString from = QDir(source).absolutePath() + u'/';
    const QStringList settingsFiles = SettingsFiles(from);
    const QStringList databases = DatabaseFiles(from);
    if (settingsFiles.isEmpty() && databases.isEmpty())
        throw StoreError(QStringLiteral("%1 holds no backup (inifiles/*.ini or data/KoData_*.db)").arg(source));
    for (const QString& file : databases) {
        if (const QString why = WhyNotRestorable(from + file); !why.isEmpty())
            throw StoreError(QStringLiteral("%1 %2; nothing was restored").arg(from + file, why));
    }
    // A link would copy whatever file it names into the folder.
    for (const QString& file : settingsFiles) {
        if (QFileInfo(from + file).isSymLink())
            throw StoreError(QStringLiteral("%1 is a symbolic link; nothing was restored").arg(from + file));
    }
    ReleaseDatabaseConnections();
    const QString home = AppDirectory();
    QDir().mkpath(home + kDataFolder);
    QDir().mkpath(home + kSettingsFolder);
    FolderCopy copy;
    for (const QString& file : databases) {
        const QString target = home + file;
        const QString temporary = target + QStringLiteral(".restoring");
        for (const QString& stale : {temporary, temporary + QStringLiteral("-journal")})
            QFile::remove(stale);
        MakePrivateFile(temporary);
        try {
            CopyDatabase(from + file, temporary, stopRequested);
        } catch (const StoreError& e) {
            QFile::remove(temporary);
            throw StoreError(QStringLiteral("%1 cannot be restored: %2").arg(from + file, e.message()));
        } catch (const CopyStopped&) {
            QFile::remove(temporary);
            throw StoreError(
                QStringLiteral(
                    "it was stopped before %1 was replaced; that file and the ones after it are as they were")
                    .arg(file));
        }
        if (!GiveToFolderOwner(temporary)) {
            QFile::remove(temporary);
            throw StoreError(QStringLiteral("%1 cannot be given to the owner of its folder").arg(target));
        }
        // The old file's log would be replayed into the new one under its name.
        for (const QString& stale :
             {target + QStringLiteral("-wal"), target + QStringLiteral("-shm"), target + QStringLiteral("-journal")})
            QFile::remove(stale);
        if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0)
            throw StoreError(QStringLiteral("%1 cannot be replaced").arg(target));
        copy.files << file;
    }
    for (const QString& file : settingsFiles) {
        ReplaceFile(from + file, home + file);
        copy.files << file;
    }
    copy.sealedElsewhere = SealedElsewhere();
    return copy;
}

} // namespace korvex
