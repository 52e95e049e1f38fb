#include "core/store/FileWatch.h"
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex {

std::optional<FileId> IdOf(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

FileWatch::FileWatch(const QString& path) : m_path(path), m_name(QFile::encodeName(QFileInfo(path).fileName()))
{
    m_queue = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_queue < 0)
        return;
    // The folder is watched, not the file: an open file that is unlinked stays alive
    // and would report nothing.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (inotify_add_watch(m_queue, folder.constData(),
                          IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF)
        < 0) {
        ::close(m_queue);
        m_queue = -1;
    }
}

FileWatch::~FileWatch()
{
    if (m_queue >= 0)
        ::close(m_queue);
}

bool FileWatch::vanished()
{
    if (m_vanished)
        return true;
    if (m_queue < 0)
        m_vanished = !QFileInfo::exists(m_path);
    else
        readEvents();
    return m_vanished;
}

void FileWatch::readEvents()
{
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(m_queue, buffer, sizeof buffer);
        if (got <= 0)
            return; // EAGAIN: nothing happened
        for (ssize_t at = 0; at < got;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof event;
            // The folder itself went, or events were lost: the file may be gone too.
            if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_Q_OVERFLOW))
                m_vanished = true;
            else if (event.len > 0 && std::strcmp(name, m_name.constData()) == 0)
                m_vanished = true;
            at += ssize_t(sizeof event) + event.len;
        }
    }
}

} // namespace korvex
