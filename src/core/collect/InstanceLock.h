#pragma once
#include <QLockFile>
#include <memory>

namespace korvex {

// One program at a time writes an application folder: the desktop program and the
// collector both hold korvex.lock in it while they run. The lock of a program that
// died is taken over.
class SingleInstanceLock {
public:
    // Tries the lock of the current application folder; false when another program holds it.
    bool tryLock();
    bool isLocked() const { return m_lock && m_lock->isLocked(); }
    // The lock file's path.
    static QString lockFilePath();

private:
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace korvex
