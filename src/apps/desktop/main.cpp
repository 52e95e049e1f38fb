// korvex: the desktop program.
#include "core/collect/InstanceLock.h"
#include "core/common/AppPaths.h"
#include "core/common/MessageService.h"
#include "ui/shell/DesktopApplication.h"
#include "ui/shell/KorvexShell.h"
#include "ui/shell/KorvexWindow.h"
#include "ui/shell/MessageBoxService.h"
#include <QTimer>
#include <QWindow>
#include <cstdio>

using namespace korvex;

int main(int argc, char** argv)
{
    DesktopApplication app(argc, argv);
    QStringList args;
    try {
        args = ApplyHomeOption(app.arguments().mid(1));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvex: %s\n", e.what());
        return 2;
    }
    // Prints how long the start took and the memory then, and ends.
    const bool startupReport = args.removeAll(QStringLiteral("--startup-report")) > 0;
    if (!args.isEmpty()) {
        std::fprintf(stderr, "usage: korvex [--home DIR] [--startup-report]\n");
        return 2;
    }

    // A second program on the same folder ends at once, silently.
    SingleInstanceLock lock;
    if (!lock.tryLock())
        return 0;

    MessageBoxService messageBoxes;
    SetMessageService(&messageBoxes);
    int result = 1;
    try {
        KorvexShell shell(messageBoxes);
        shell.showMain();
        QTimer reportTimer;
        if (startupReport) {
            // Once the main screen is on the display and painted.
            QObject::connect(&reportTimer, &QTimer::timeout, &app, [&app, &shell] {
                const QWindow* window = shell.window().windowHandle();
                if (!window || !window->isExposed())
                    return;
                QCoreApplication::processEvents();
                std::printf("%s\n", qPrintable(StartupFigures()));
                std::fflush(stdout);
                app.quit();
            });
            reportTimer.start(5);
        }
        result = app.exec();
    } catch (const std::exception& e) {
        // A failed start ends the program with its message.
        LogFatalException(QString::fromUtf8(e.what()));
        std::fprintf(stderr, "korvex: %s\n", e.what());
    }
    SetMessageService(nullptr);
    return result;
}
