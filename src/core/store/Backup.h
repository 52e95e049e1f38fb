#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace korvex {

// What a backup or a restore copied, relative to the folders ("inifiles/Network.ini",
// "data/KoData_00000001.db"), and the sealed passwords that do not open with this
// user's key after a restore ("[Mqtt] Password in SystemBasic.ini").
struct FolderCopy {
    QStringList files;
    QStringList sealedElsewhere;
};

// Copies the application folder's settings files and every gateway's database into
// dest, a folder that is absent or empty and this user's (made with mode 0700: it holds the sealed
// passwords and the readings). The settings go first, then each database through
// SQLite's online backup in one step, a consistent read of what was committed, so a
// collection that stores meanwhile loses nothing and the copy's LastUpdateTime is never
// ahead of its rows. The key of the sealed passwords is not copied (SecretKeyFilePath).
// stopRequested is asked between the steps of each database's copy (some MB each): true
// ends the backup. Throws StoreError naming what failed, or that it was stopped; what
// it had copied is removed then (a folder it made, too), so that no part of a backup is
// left to pass for one.
using StopCheck = std::function<bool()>;
FolderCopy BackupAppFolder(const QString& dest, const StopCheck& stopRequested = {});

// Puts a backup's settings files and databases into the application folder, whose
// locks the caller holds. Every database of the backup is checked first
// (integrity_check, a layout the store reads, no trigger or view, no symbolic link); each is then written beside its
// place through the online backup and renamed over the old file, whose WAL and shared-memory files go first, so no old
// log is replayed into it. The settings follow. Files the backup does not hold stay.
// Throws StoreError, before anything is replaced when a check fails. A stop (as for
// BackupAppFolder) leaves the file being copied, and those after it, as they were.
FolderCopy RestoreAppFolder(const QString& source, const StopCheck& stopRequested = {});

} // namespace korvex
