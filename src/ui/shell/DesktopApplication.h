#pragma once
#include <QApplication>

namespace korvex {

// The desktop program's application object. An exception that escapes an event
// handler is written to the exception log and ends the program, as one escaping
// the start-up does.
class DesktopApplication : public QApplication {
    Q_OBJECT
public:
    DesktopApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The exception log line of an exception that ends the program.
void LogFatalException(const QString& message);

// "startup-ms=<ms since the process started> rss-kb=<resident memory>", from /proc.
QString StartupFigures();

} // namespace korvex
