/*
 * Settles which folder the program writes to and which one it reads shipped files from, then turns
 * relative names into paths inside them. Facts from the environment and disk are gathered first
 * and the application folder is chosen from them alone. Both results are kept for the whole
 * process, either set explicitly or worked out on first use. A setter should therefore run before
 * paths are requested, since paths already handed out keep pointing to the old folder.
 */
#include "core/common/AppPaths.h"
#include "core/common/Errors.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvex {

namespace {

// Empty means not settled yet; once filled, both are absolute and end with a separator.
QString g_appDirectory;
QString g_resourceDirectory;

QString WithSeparator(const QString& dir)
{
    // Made absolute at once, so a later change of working directory cannot move the folder.
    // cleanPath strips a trailing slash except on the root: "/opt/x/" becomes "/opt/x" and gets
    // one slash back, while "/" stays as it is.
    QString clean = QDir::cleanPath(QDir(dir).absolutePath());
    if (!clean.endsWith(u'/'))
        clean += u'/';
    return clean;
}

QString ExecutableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // applicationDirPath needs an application object; before one exists, the process's own link
    // gives the executable.
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return exe.isEmpty() ? QDir::currentPath() : QFileInfo(exe).absolutePath();
}

void MakeFolder(const QString& dir)
{
    if (!QDir().mkpath(dir))
        throw SettingsError(QStringLiteral("Cannot create the folder \"%1\"").arg(dir));
}

} // namespace

bool CarriesResources(const QString& folder)
{
    return QFileInfo(folder + QStringLiteral("/inifiles")).isDir();
}

AppFolderFacts AppFolderFacts::OfThisProcess(const QString& homeOption)
{
    AppFolderFacts facts;
    facts.homeOption = homeOption;
    facts.korvexHome = qEnvironmentVariable("KORVEX_HOME");
    facts.xdgDataHome = qEnvironmentVariable("XDG_DATA_HOME");
    facts.userHome = QDir::homePath();
    facts.executableFolder = ExecutableFolder();
    facts.executableFolderIsPortable =
        CarriesResources(facts.executableFolder) && QFileInfo(facts.executableFolder).isWritable();
    return facts;
}

QString ChooseAppDirectory(const AppFolderFacts& facts)
{
    if (!facts.homeOption.isEmpty())
        return facts.homeOption;
    if (!facts.korvexHome.isEmpty())
        return facts.korvexHome;
    if (facts.executableFolderIsPortable)
        return facts.executableFolder;
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
    const QString data =
        QDir::isAbsolutePath(facts.xdgDataHome) ? facts.xdgDataHome : facts.userHome + QStringLiteral("/.local/share");
    return QDir::cleanPath(data + QStringLiteral("/korvex"));
}

QString ChooseResourceDirectory(const QString& executableFolder)
{
    // For an executable in /usr/bin this is /usr/share/korvex.
    const QString shared = executableFolder + QStringLiteral("/../share/korvex");
    if (!CarriesResources(executableFolder) && QFileInfo(shared).isDir())
        return QDir::cleanPath(shared);
    return executableFolder;
}

void OpenAppDirectory(const QString& homeOption)
{
    SetAppDirectory(ChooseAppDirectory(AppFolderFacts::OfThisProcess(homeOption)));
}

QString AppDirectory()
{
    // Unlike SetAppDirectory, this path does not create the folder.
    if (g_appDirectory.isEmpty())
        g_appDirectory = WithSeparator(ChooseAppDirectory(AppFolderFacts::OfThisProcess(QString())));
    return g_appDirectory;
}

void SetAppDirectory(const QString& dir)
{
    // Made before the value is stored, so a failure leaves the previous folder in force.
    MakeFolder(dir);
    g_appDirectory = WithSeparator(dir);
}

QString ResourceDirectory()
{
    if (g_resourceDirectory.isEmpty())
        g_resourceDirectory = WithSeparator(ChooseResourceDirectory(ExecutableFolder()));
    return g_resourceDirectory;
}

void SetResourceDirectory(const QString& dir)
{
    g_resourceDirectory = WithSeparator(dir);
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
        // An exact name wins; the folder is listed only when there is none. With
        // images/Connect.bmp on disk, "Images/connect.bmp" resolves part by part to the stored
        // spelling. Once a part has no match, found stays false and the remaining parts are kept
        // as given.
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
        // The next part must be looked up inside the folder just matched, under its real name.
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
        // QFile::copy does not create missing parent folders.
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (QFile::copy(seed, path)) {
            // An installed default is read-only; the user's copy must not be.
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
    }
    // Returned even when there was no default or the copy failed, so the file may not exist.
    return path;
}

} // namespace korvex
