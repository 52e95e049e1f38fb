#include "core/store/FileAccess.h"
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <SQLiteCpp/Database.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex {

namespace {

bool Writable(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    return ::stat(name.constData(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0
           && ::access(name.constData(), W_OK) == 0;
}

} // namespace

bool StoreFileWritable(const QString& path)
{
    return Writable(path) && Writable(QFileInfo(path).absolutePath());
}

ReadOnlyOpening ReadOnlyOpen(const QString& path)
{
    const QString log = path + QStringLiteral("-wal");
    if (Writable(QFileInfo(path).absolutePath()) || QFileInfo(log).size() > 0)
        return {QFile::encodeName(path).toStdString(), SQLite::OPEN_READONLY};
    return {QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded().toStdString() + "?immutable=1",
            SQLite::OPEN_READONLY | SQLite::OPEN_URI};
}

} // namespace korvex
