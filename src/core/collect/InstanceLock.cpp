#include "core/collect/InstanceLock.h"
#include "core/common/AppPaths.h"

namespace korvex {

QString SingleInstanceLock::lockFilePath()
{
    return AppDirectory() + QStringLiteral("korvex.lock");
}

bool SingleInstanceLock::tryLock()
{
    if (isLocked())
        return true;
    m_lock = std::make_unique<QLockFile>(lockFilePath());
    // Held for as long as the program runs, however long; only a dead holder's lock is stale.
    m_lock->setStaleLockTime(0);
    return m_lock->tryLock(0);
}

} // namespace korvex
