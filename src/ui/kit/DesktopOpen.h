#pragma once
#include <QString>
#include <QUrl>
#include <functional>
#include <stdexcept>

namespace korvex {

// Raised when the desktop cannot open a page; the message is the one to show.
class OpenError : public std::runtime_error {
public:
    explicit OpenError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Hands a file or web page to the desktop (QDesktopServices). Tests replace the
// opener to see what would have been opened; an empty function restores it.
void SetUrlOpener(std::function<bool(const QUrl&)> opener);

// help/KorvexHelp.html of the resource folder. Raises OpenError when the page is
// missing or the desktop has no program to open it.
void OpenHelpPage();
// A file the program wrote in its application folder (an export), for the program
// the desktop opens its kind of file with; false when the desktop has none. Raises
// OpenError when the file is missing or lies outside the application folder.
[[nodiscard]] bool OpenWrittenFile(const QString& path);
// An http or https address only: anything else is refused, so a hand-edited setting
// can never start a program or open a local file. Raises OpenError when refused or
// when the desktop cannot open it.
void OpenWebPage(const QString& address);

} // namespace korvex
