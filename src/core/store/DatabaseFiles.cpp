#include "core/store/DatabaseFiles.h"
#include "core/common/AppPaths.h"
#include "core/common/MessageService.h"
#include "core/common/MessageTips.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <SQLiteCpp/Exception.h>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace korvex {

namespace {

const QString DataFolder = QStringLiteral("data/");
const QString TemplateFolder = QStringLiteral("Model/");

QString Bracketed(const QString& head, const QString& name, const QString& tail)
{
    return head + QStringLiteral(" [") + name + QStringLiteral("] ") + tail;
}

} // namespace

namespace {

// A new file beside target, for writing, with the mode a new file gets under the umask
// (a temporary file's own 0600 would be kept by the link); -1 when none can be made.
int CreatePart(const QString& target, QByteArray& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = QFile::encodeName(
            target + QStringLiteral(".%1.part").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

bool CopyFileWhole(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return false;
    QByteArray part;
    const int fd = CreatePart(target, part);
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    const bool linked = written && closed && ::link(part.constData(), QFile::encodeName(target).constData()) == 0;
    ::unlink(part.constData());
    return linked;
}

bool IsSafeGatewayId(const QString& gatewayId)
{
    if (gatewayId.isEmpty() || gatewayId.size() > 64 || gatewayId.startsWith(u'.'))
        return false;
    for (const QChar c : gatewayId) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_'
                        || u == u'.' || u == u'-';
        if (!ok)
            return false;
    }
    return true;
}

QString DatabaseFileName(const QString& gatewayId)
{
    if (!IsSafeGatewayId(gatewayId))
        throw StoreError(QStringLiteral("Gateway id \"%1\" cannot name a database file").arg(gatewayId));
    return QStringLiteral("KoData_") + gatewayId + QStringLiteral(".db");
}

QString DatabaseConnectionString(const QString& fileName)
{
    const QString path = AppFilePath(DataFolder + fileName);
    if (!QFileInfo::exists(path))
        CreateDatabaseFromTemplate(QStringLiteral("KoData.db"), fileName);
    return path;
}

QString StoreFailureText(const std::exception& e, const QString& gatewayId)
{
    const QString what = QString::fromUtf8(e.what());
    if (!dynamic_cast<const SQLite::Exception*>(&e) || !IsSafeGatewayId(gatewayId))
        return what;
    return AppFilePath(DataFolder + DatabaseFileName(gatewayId)) + QStringLiteral(": ") + what;
}

bool CreateDatabaseFromTemplate(const QString& templateName, const QString& fileName)
{
    const QString source = ResourceFilePath(TemplateFolder + templateName);
    if (!QFileInfo::exists(source)) {
        ShowMessage(Bracketed(MessageTips.DealDataTheFile, templateName, MessageTips.DealDataNotExist));
        return false;
    }
    const QString target = AppFilePath(DataFolder + fileName);
    if (QFileInfo::exists(target))
        return false;
    const bool copied = QDir().mkpath(QFileInfo(target).path()) && CopyFileWhole(source, target);
    if (!copied)
        ShowMessage(Bracketed(MessageTips.DealDataCreatfile, fileName, MessageTips.DealDataFailure));
    return copied;
}

} // namespace korvex
