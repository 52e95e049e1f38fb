#pragma once
#include <QString>
#include <optional>
#include <sys/types.h>

namespace korvex {

// Which file a name stands for now; nothing when there is none.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId&) const = default;
};
std::optional<FileId> IdOf(const QString& path);

// Tells whether a file still stands under its name: removed, renamed away or replaced
// since the watch began. Asking costs one read of a kernel queue that is empty while
// nothing happened in the file's folder, instead of resolving the path each time.
// Where no queue can be had it falls back to testing that the file exists.
class FileWatch {
public:
    explicit FileWatch(const QString& path);
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    bool vanished();

private:
    void readEvents();

    QString m_path;
    QByteArray m_name;
    int m_queue = -1;
    bool m_vanished = false;
};

} // namespace korvex
