#include "core/common/AppPaths.h"
#include "core/common/Errors.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvex {

namespace {

QString g_appDirectory;
QString g_resourceDirectory;

QString WithSeparator(const QString& dir)
{
    QString clean = QDir::cleanPath(QDir(dir).absolutePath());
    if (!clean.endsWith(u'/'))
        clean += u'/';
    return clean;
}

QString ExecutableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return exe.isEmpty() ? QDir::currentPath() : QFileInfo(exe).absolutePath();
}

void MakeFolder(const QString& dir)
{
    if (!QDir().mkpath(dir))
        throw SettingsError(QStringLiteral("Cannot create the folder \"%1\"").arg(dir));
}

} // namespace

QString AppDirectory()
{
    return g_appDirectory.isEmpty() ? WithSeparator(ExecutableFolder()) : g_appDirectory;
}

void SetAppDirectory(const QString& dir)
{
    MakeFolder(dir);
    g_appDirectory = WithSeparator(dir);
}

QString ResourceDirectory()
{
    if (!g_resourceDirectory.isEmpty())
        return g_resourceDirectory;
    const QString exe = ExecutableFolder();
    // Installed: <prefix>/bin/korvex with the resources in <prefix>/share/korvex.
    const QString shared = exe + QStringLiteral("/../share/korvex");
    if (QFileInfo(exe).fileName() == u"bin" && QFileInfo(shared).isDir())
        return WithSeparator(shared);
    return WithSeparator(exe);
}

void SetResourceDirectory(const QString& dir)
{
    g_resourceDirectory = WithSeparator(dir);
}

QStringList ApplyHomeOption(const QStringList& arguments)
{
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        QString home;
        if (arg == u"--home") {
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty())
                throw SettingsError(QStringLiteral("--home needs a folder"));
            home = arguments[++i];
        } else if (arg.startsWith(u"--home=")) {
            home = arg.mid(7);
            if (home.isEmpty())
                throw SettingsError(QStringLiteral("--home needs a folder"));
        } else {
            rest << arg;
            continue;
        }
        SetAppDirectory(home);
    }
    return rest;
}

QString ResolveNoCase(const QString& folder, const QString& relativePath)
{
    QString path = relativePath;
    path.replace(u'\\', u'/');
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    QDir dir(folder);
    QStringList resolved;
    bool found = true;
    for (const QString& part : parts) {
        if (part == u".")
            continue;
        if (found && !dir.exists(part)) {
            found = false;
            const QStringList entries =
                dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    resolved << entry;
                    found = true;
                    break;
                }
            }
            if (!found)
                resolved << part;
        } else {
            resolved << part;
        }
        if (found)
            dir.setPath(dir.filePath(resolved.last()));
    }
    return QDir(folder).filePath(resolved.join(u'/'));
}

QString AppFilePath(const QString& relativePath)
{
    return ResolveNoCase(AppDirectory(), relativePath);
}

QString ResourceFilePath(const QString& relativePath)
{
    return ResolveNoCase(ResourceDirectory(), relativePath);
}

QString SettingsFilePath(const QString& fileName)
{
    const QString relative = QStringLiteral("inifiles/") + fileName;
    const QString path = AppFilePath(relative);
    if (QFileInfo::exists(path))
        return path;
    const QString seed = ResourceFilePath(relative);
    if (QFileInfo(seed).isFile() && QFileInfo(seed).absoluteFilePath() != QFileInfo(path).absoluteFilePath()) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (QFile::copy(seed, path)) {
            // An installed default is read-only; the user's copy must not be.
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }
    return path;
}

} // namespace korvex
