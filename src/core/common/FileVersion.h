#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>
#include <sys/types.h>

namespace korvex {

// Which version of a file a name holds, as far as stat tells: a change of its content,
// mode or owner, and a replacement under the name, give another version (the change
// time moves on every change and cannot be set back). Changes within one tick of the
// file system's clock share their times, so a version tells apart only the changes
// made a tick or more after it.
struct FileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool operator==(const FileVersion&) const = default;

    // True when any change after `sinceNs` (wall-clock time, ns) gives another
    // version: the file's last change lies more than a tick before that moment.
    bool tellsChangesAfter(qint64 sinceNs) const;
};

// The version the name holds now; nothing when stat finds nothing there.
std::optional<FileVersion> FileVersionOf(const QString& path);
// The wall clock, in ns: the clock file times are taken from.
qint64 WallClockNs();

} // namespace korvex
