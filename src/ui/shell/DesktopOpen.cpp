#include "ui/shell/DesktopOpen.h"
#include "core/common/AppPaths.h"
#include "core/common/MessageTips.h"
#include "core/common/Settings.h"
#include <QDesktopServices>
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

} // namespace

void SetUrlOpener(std::function<bool(const QUrl&)> opener)
{
    g_opener = opener ? std::move(opener) : DesktopOpener;
}

void OpenHelpPage()
{
    const QString page = ResourceFilePath(QStringLiteral("help/KorvexHelp.html"));
    if (!QFileInfo(page).isFile())
        throw OpenError(MessageTips.DealDataTheFile + QStringLiteral(" [") + page + QStringLiteral("] ")
                        + MessageTips.DealDataNotExist);
    if (!g_opener(QUrl::fromLocalFile(page)))
        CannotOpen(page);
}

void OpenWebPage(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty() || !g_opener(url))
        CannotOpen(address);
}

} // namespace korvex
