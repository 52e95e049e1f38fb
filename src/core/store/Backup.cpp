#include "core/store/Backup.h"
#include "core/common/AppPaths.h"
#include "core/common/Secrets.h"
#include "core/common/SettingKeys.h"
#include "core/common/Settings.h"
#include "core/store/DatabaseFiles.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/Database.h>
#include <cstdio>
#include <sqlite3.h>

namespace korvex {

namespace {

const QString kSettingsFolder = QStringLiteral("inifiles");
const QString kDataFolder = QStringLiteral("data");
constexpr int kBusyTimeoutMs = 5000;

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

// One step over every page, so the copy is one read of the source; a writer that holds
// the file for a moment (a checkpoint) is waited for.
void CopyDatabase(const QString& from, const QString& to)
{
    try {
        SQLite::Database source(Native(from), SQLite::OPEN_READONLY, kBusyTimeoutMs);
        SQLite::Database target(Native(to), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, kBusyTimeoutMs);
        SQLite::Backup backup(target, source);
        for (int tries = 0;; ++tries) {
            const int result = backup.executeStep(-1);
            if (result == SQLITE_DONE)
                return;
            if ((result != SQLITE_BUSY && result != SQLITE_LOCKED) || tries == 50)
                throw StoreError(QStringLiteral("the database was busy"));
            QThread::msleep(100);
        }
    } catch (const SQLite::Exception& e) {
        throw StoreError(QString::fromUtf8(e.what()));
    }
}

QString IntegrityOf(const QString& path)
{
    try {
        SQLite::Database db(Native(path), SQLite::OPEN_READONLY, kBusyTimeoutMs);
        return QString::fromStdString(db.execAndGet("PRAGMA integrity_check").getString());
    } catch (const SQLite::Exception& e) {
        return QString::fromUtf8(e.what());
    }
}

// A new file the owner alone may read, as the folder it goes into.
void MakePrivateFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw StoreError(QStringLiteral("%1 cannot be made: %2").arg(path, file.errorString()));
}

// Replaces target with source's bytes: a copy beside it, renamed over it.
void ReplaceFile(const QString& source, const QString& target)
{
    const QString temporary = target + QStringLiteral(".restoring");
    QFile::remove(temporary);
    if (!QFile::copy(source, temporary)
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

} // namespace

FolderCopy BackupAppFolder(const QString& dest)
{
    const QDir target(dest);
    if (target.exists() && !target.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        throw StoreError(QStringLiteral("%1 is not empty: a backup goes into a new or empty folder").arg(dest));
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
            CopyDatabase(home + file, to);
        } catch (const StoreError& e) {
            throw StoreError(QStringLiteral("%1 cannot be backed up: %2").arg(home + file, e.message()));
        }
        copy.files << file;
    }
    return copy;
}

FolderCopy RestoreAppFolder(const QString& source)
{
    const QString from = QDir(source).absolutePath() + u'/';
    const QStringList settingsFiles = SettingsFiles(from);
    const QStringList databases = DatabaseFiles(from);
    if (settingsFiles.isEmpty() && databases.isEmpty())
        throw StoreError(QStringLiteral("%1 holds no backup (inifiles/*.ini or data/KoData_*.db)").arg(source));
    for (const QString& file : databases) {
        const QString integrity = IntegrityOf(from + file);
        if (integrity != u"ok")
            throw StoreError(QStringLiteral("%1 is damaged (%2); nothing was restored").arg(from + file, integrity));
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
            CopyDatabase(from + file, temporary);
        } catch (const StoreError& e) {
            QFile::remove(temporary);
            throw StoreError(QStringLiteral("%1 cannot be restored: %2").arg(from + file, e.message()));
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
