#include "core/collect/InstanceLock.h"
#include "core/common/AppPaths.h"
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <csignal>

namespace korvex {

QString SingleInstanceLock::lockFilePath(FolderLock which)
{
    return AppDirectory()
           + (which == FolderLock::Window ? QStringLiteral("korvex-window.lock") : QStringLiteral("korvex.lock"));
}

bool SingleInstanceLock::tryLock()
{
    if (isLocked())
        return true;
    m_lock = std::make_unique<QLockFile>(lockFilePath(m_which));
    // Held for as long as the program runs, however long; only a dead holder's lock is stale.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    switch (m_lock->error()) {
    case QLockFile::NoError:
    case QLockFile::LockFailedError:
        return false;
    case QLockFile::PermissionError:
        throw LockError(QStringLiteral("cannot write the lock in %1: permission denied (%2)")
                            .arg(AppDirectory(), QFileInfo(m_lock->fileName()).fileName()));
    case QLockFile::UnknownError:
        break;
    }
    throw LockError(QStringLiteral("cannot write the lock in %1: the file cannot be made (%2)")
                        .arg(AppDirectory(), QFileInfo(m_lock->fileName()).fileName()));
}

std::optional<LockHolder> SingleInstanceLock::holder(FolderLock which)
{
    const QLockFile file(lockFilePath(which));
    LockHolder holder;
    QString host;
    if (!file.getLockInfo(&holder.pid, &host, &holder.program) || holder.pid <= 0)
        return std::nullopt;
    // A holder on this machine that no longer runs left its file behind; one on another
    // machine (a shared folder) cannot be asked and counts as running.
    if (host == QSysInfo::machineHostName() && ::kill(pid_t(holder.pid), 0) != 0 && errno == ESRCH)
        return std::nullopt;
    return holder;
}

QString DescribeHolder(const LockHolder& holder)
{
    return QStringLiteral("%1 (pid %2)").arg(holder.program).arg(holder.pid);
}

} // namespace korvex
