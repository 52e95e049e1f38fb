#include "ui/kit/DesktopOpen.h"
#include "core/common/AppPaths.h"
#include "core/common/MessageTips.h"
#include "core/common/Settings.h"
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace korvex {

namespace {

bool DesktopOpener(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

std::function<bool(const QUrl&)> g_opener = DesktopOpener;

[[noreturn]] void CannotOpen(const QString& what)
{
    throw OpenError(ReadResourceText(QStringLiteral("Menu"), QStringLiteral("CannotOpen"), QStringLiteral("Can't open"))
                    + QStringLiteral(" [") + what + u']');
}

void RequireFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw OpenError(MessageTips.DealDataTheFile + QStringLiteral(" [") + path + QStringLiteral("] ")
                        + MessageTips.DealDataNotExist);
}

} // namespace

void SetUrlOpener(std::function<bool(const QUrl&)> opener)
{
    g_opener = opener ? std::move(opener) : DesktopOpener;
}

void OpenHelpPage()
{
    const QString page = ResourceFilePath(QStringLiteral("help/KorvexHelp.html"));
    RequireFile(page);
    if (!g_opener(QUrl::fromLocalFile(page)))
        CannotOpen(page);
}

bool OpenWrittenFile(const QString& path)
{
    RequireFile(path);
    // Symbolic links resolved on both sides, so a link cannot lead out of the folder.
    const QString file = QFileInfo(path).canonicalFilePath();
    const QString folder = QDir(AppDirectory()).canonicalPath();
    if (folder.isEmpty() || !file.startsWith(folder + u'/'))
        CannotOpen(path);
    return g_opener(QUrl::fromLocalFile(file));
}

void OpenWebPage(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty() || !g_opener(url))
        CannotOpen(address);
}

} // namespace korvex
