#include "core/common/RegularFile.h"
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 maxSize)
{
    const FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        const int error = errno;
        // A link whose file is not there (a folder not mounted, a file moved) is no
        // missing file: its defaults would stand in for what the file holds.
        if (const QString target = QFile::symLinkTarget(path); error == ENOENT && !target.isEmpty())
            throw FileReadError(QStringLiteral("it is a link to %1, which is not there").arg(target));
        if (error == ENOENT || error == ENOTDIR)
            return std::nullopt;
        throw FileReadError(qt_error_string(error));
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        throw FileReadError(qt_error_string(errno));
    if (!S_ISREG(info.st_mode))
        throw FileReadError(QStringLiteral("it is not a regular file"));
    const QString tooLarge = QStringLiteral("it is larger than %1 bytes").arg(maxSize);
    if (info.st_size > maxSize)
        throw FileReadError(tooLarge);
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw FileReadError(qt_error_string(errno));
        if (n == 0)
            return bytes;
        if (bytes.size() + n > maxSize)
            throw FileReadError(tooLarge);
        bytes.append(buffer, n);
    }
}

} // namespace korvex
