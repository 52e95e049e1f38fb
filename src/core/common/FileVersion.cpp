#include "core/common/FileVersion.h"
#include <QFile>
#include <algorithm>
#include <sys/stat.h>
#include <time.h>

namespace korvex {

namespace {

qint64 Ns(const timespec& t)
{
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

} // namespace

bool FileVersion::tellsChangesAfter(qint64 sinceNs) const
{
    // The kernel stamps files from a clock that advances a tick (at most 10 ms) at a
    // time; a file system that keeps whole seconds only (FAT keeps two) is told by
    // its times without a fraction.
    const bool wholeSeconds = modifiedNs % 1000000000 == 0 && changedNs % 1000000000 == 0;
    const qint64 tick = wholeSeconds ? qint64(2000000000) : qint64(20000000);
    return std::max(modifiedNs, changedNs) < sinceNs - tick;
}

std::optional<FileVersion> FileVersionOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileVersion{st.st_dev, st.st_ino, st.st_size, Ns(st.st_mtim), Ns(st.st_ctim)};
}

qint64 WallClockNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return Ns(now);
}

} // namespace korvex
