#pragma once
#include <QLockFile>
#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>

namespace korvex {

// The locks of an application folder. Collection: one program at a time collects
// into a folder, the desktop program or korvex-collect (korvex.lock). Window: one
// window at a time shows a folder, whether it collects or only looks on beside
// korvex-collect (korvex-window.lock).
enum class FolderLock { Collection, Window };

// The program that holds a lock: its process id and name ("korvex", "korvex-collect").
struct LockHolder {
    qint64 pid = 0;
    QString program;
};

// Raised when a lock file cannot be made at all (a folder the user cannot write):
// "cannot write the lock in /srv/korvex/: permission denied (korvex.lock)".
class LockError : public std::runtime_error {
public:
    explicit LockError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// A lock of the current application folder, held from tryLock() until destruction.
// The lock of a program that died is taken over.
class SingleInstanceLock {
public:
    explicit SingleInstanceLock(FolderLock which = FolderLock::Collection) : m_which(which) {}

    // Tries the lock; false when another program holds it. Raises LockError when the
    // lock cannot be written, which no other program explains.
    bool tryLock();
    bool isLocked() const { return m_lock && m_lock->isLocked(); }
    // The lock file's path.
    static QString lockFilePath(FolderLock which = FolderLock::Collection);
    // The living program that holds the lock now; nothing when none does (or it cannot be told).
    static std::optional<LockHolder> holder(FolderLock which = FolderLock::Collection);

private:
    FolderLock m_which;
    std::unique_ptr<QLockFile> m_lock;
};

// "korvex-collect (pid 4242)".
QString DescribeHolder(const LockHolder& holder);

} // namespace korvex
