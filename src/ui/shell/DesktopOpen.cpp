#include "ui/shell/DesktopOpen.h"
#include "core/common/AppPaths.h"
#include "core/common/Logging.h"
#include <QDesktopServices>

namespace korvex {

namespace {

bool DesktopOpener(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

std::function<bool(const QUrl&)> g_opener = DesktopOpener;

} // namespace

void SetUrlOpener(std::function<bool(const QUrl&)> opener)
{
    g_opener = opener ? std::move(opener) : DesktopOpener;
}

void OpenHelpPage()
{
    // A missing page is reported by the desktop's own opener.
    g_opener(QUrl::fromLocalFile(ResourceFilePath(QStringLiteral("help/KorvexHelp.html"))));
}

bool OpenWebPage(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty()) {
        WriteExceptionLog(QStringLiteral("OpenWebPage refused the address '%1'").arg(address));
        return false;
    }
    return g_opener(url);
}

} // namespace korvex
