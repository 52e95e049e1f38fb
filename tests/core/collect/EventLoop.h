#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

namespace korvex::test {

// Timers, sockets and posted messages need an application object.
inline void EnsureApplication()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "korvex-tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }
}

// Runs the event loop until done() holds, or gives up after the limit.
inline bool RunUntil(const std::function<bool()>& done, int limitMs = 10000)
{
    EnsureApplication();
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

} // namespace korvex::test
