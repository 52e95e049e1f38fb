#pragma once
#include <QApplication>

namespace korvex {

// The desktop program's application object. An exception that escapes an event
// handler (the handlers catch their own: this is the last resort) is written to the
// exception log and shown, and the program goes on.
class DesktopApplication : public QApplication {
    Q_OBJECT
public:
    DesktopApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The exception log line of an exception that escaped to the top: one ending the
// start-up, or one the last-resort catch took.
void LogFatalException(const QString& message);

// "startup-ms=<ms since the process started> rss-kb=<resident memory>", from /proc.
QString StartupFigures();

} // namespace korvex
