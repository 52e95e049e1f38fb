#pragma once
#include <QString>
#include <QUrl>
#include <functional>

namespace korvex {

// Hands a file or web page to the desktop (QDesktopServices). Tests replace the
// opener to see what would have been opened; an empty function restores it.
void SetUrlOpener(std::function<bool(const QUrl&)> opener);

// help/KorvexHelp.html of the resource folder.
void OpenHelpPage();
// An http or https address only; anything else is refused and logged, so a
// hand-edited setting can never start a program or open a local file.
bool OpenWebPage(const QString& address);

} // namespace korvex
