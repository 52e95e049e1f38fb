// korvex: the desktop program.
#include "core/collect/InstanceLock.h"
#include "core/common/AppPaths.h"
#include "core/common/CommandLine.h"
#include "core/common/MessageService.h"
#include "core/common/SealSecrets.h"
#include "core/process/ExitCodes.h"
#include "ui/shell/DesktopApplication.h"
#include "ui/shell/KorvexShell.h"
#include "ui/shell/KorvexWindow.h"
#include "ui/shell/MessageBoxService.h"
#include "ui/shell/SingleWindow.h"
#include <QTimer>
#include <QWindow>
#include <cstdio>

using namespace korvex;
using namespace std::chrono_literals;

int main(int argc, char** argv)
{
    ProgramCommandLine commandLine(QStringLiteral("korvex"),
                                   QStringLiteral("Korvex, the desktop energy monitor for ZQ52G gateways."));
    // Prints how long the start took and the memory then, and ends.
    const QCommandLineOption startupReport(
        QStringLiteral("startup-report"),
        QStringLiteral("Print the start-up time and memory once the main screen is painted, and end."));
    commandLine.parser().addOption(startupReport);
    commandLine.acceptWindowSystemOptions();
    {
        // Before the window system is reached, so that help, the version and a wrong
        // command line need no display.
        const QCoreApplication early(argc, argv);
        if (const std::optional<int> ended = commandLine.parse(early.arguments()))
            return *ended;
        if (!commandLine.parser().positionalArguments().isEmpty())
            return commandLine.wrongUsage(QStringLiteral("unexpected argument: ")
                                          + commandLine.parser().positionalArguments().first());
    }

    DesktopApplication app(argc, argv);
    if (const std::optional<int> failed = commandLine.openAppDirectory())
        return *failed;

    // One window per folder: a second start brings the open one to the front and ends.
    SingleWindow singleWindow;
    bool taken = false;
    try {
        taken = singleWindow.take();
    } catch (const LockError& e) {
        commandLine.fail(e.message());
        return ExitFailure;
    }
    if (!taken) {
        if (SingleWindow::callOpenWindow(2s)) {
            std::printf("korvex: the window on %s is open; it was brought to the front\n", qPrintable(AppDirectory()));
            return ExitDone;
        }
        const std::optional<LockHolder> holder = SingleInstanceLock::holder(FolderLock::Window);
        commandLine.fail(QStringLiteral("a window on %1 is open but did not answer%2")
                             .arg(AppDirectory(), holder ? QStringLiteral(": ") + DescribeHolder(*holder) : QString()));
        return ExitFolderInUse;
    }

    SealHandWrittenSecrets();
    MessageBoxService messageBoxes;
    SetMessageService(&messageBoxes);
    int result = ExitFailure;
    try {
        KorvexShell shell(messageBoxes);
        QObject::connect(&singleWindow, &SingleWindow::raiseRequested, &shell.window(), &KorvexWindow::bringToFront);
        shell.showMain();
        QTimer reportTimer;
        if (commandLine.parser().isSet(startupReport)) {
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
