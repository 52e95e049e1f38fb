#include "core/store/DatabaseFiles.h"
#include "core/common/AppPaths.h"
#include "core/common/MessageService.h"
#include "core/common/MessageTips.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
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

bool CopyFileWhole(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QTemporaryFile tmp(target + QStringLiteral(".XXXXXX.part"));
    if (!tmp.open())
        return false;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError || tmp.write(bytes) != bytes.size() || !tmp.flush()
        || ::fsync(tmp.handle()) != 0)
        return false;
    tmp.close();
    return ::link(QFile::encodeName(tmp.fileName()).constData(), QFile::encodeName(target).constData()) == 0;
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
