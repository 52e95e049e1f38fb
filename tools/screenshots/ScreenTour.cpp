// korvex-screen-tour: the desktop program's screens one after another, for screenshots.
// It connects to the selected gateway, collects once, then shows each screen and
// prints "READY <name>"; a line on standard input moves on to the next.
#include "core/collect/CollectionEngine.h"
#include "core/common/CommandLine.h"
#include "core/common/Environment.h"
#include "core/common/MessageService.h"
#include "ui/shell/DesktopApplication.h"
#include "ui/shell/KorvexShell.h"
#include "ui/shell/MessageBoxService.h"
#include "ui/shell/TfrmMain.h"
#include <QLabel>
#include <QMenu>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <unistd.h>

using namespace korvex;

namespace {

struct Stop {
    const char* name;
    std::function<void()> show;
};

void Ready(const char* name)
{
    std::printf("READY %s\n", name);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    DesktopApplication app(argc, argv);
    ProgramCommandLine commandLine(QStringLiteral("korvex-screen-tour"),
                                   QStringLiteral("Shows the screens one after another for screenshots."));
    if (const std::optional<int> ended = commandLine.parse(app.arguments()))
        return *ended;
    if (const std::optional<int> failed = commandLine.openAppDirectory())
        return *failed;
    MessageBoxService messageBoxes;
    SetMessageService(&messageBoxes);
    KorvexShell shell(messageBoxes);
    shell.showMain();
    TfrmMain& main = shell.main();

    const auto strip = [](ScreenId on, const char* label) {
        return Screen(on)->findChild<QLabel*>(QString::fromLatin1(label));
    };
    const auto hideMenus = [] {
        for (SharedMenu menu : {SharedMenu::Collect, SharedMenu::System, SharedMenu::Help})
            SharedMenuOf(menu)->hide();
    };
    const QList<Stop> stops = {
        {"main", [] {}},
        {"main-system-menu", [&] { main.openStripMenu(SharedMenu::System); }},
        {"views-power-now",
         [&] {
             hideMenus();
             SwitchScreen(ScreenId::PowerNow);
             ActiveForm()->lblOnMouseEnter(strip(ScreenId::PowerNow, "lblHelp"));
         }},
        {"settings-tariff", [] { SwitchScreen(ScreenId::Tariff); }},
        {"device-lan", [] { SwitchScreen(ScreenId::Lan); }},
        {"about-over-energy",
         [] {
             SwitchScreen(ScreenId::Energy);
             OpenPopup(ScreenId::About);
         }},
        {"tips-over-saving-guide",
         [] {
             Screen(ScreenId::About)->hide();
             SwitchScreen(ScreenId::SavingGuide);
             OpenPopup(ScreenId::EnergySavingTips);
         }},
    };

    qsizetype next = 0;
    const auto showNext = [&] {
        if (next >= stops.size()) {
            app.quit();
            return;
        }
        stops[next].show();
        // Time to paint before the picture is taken.
        QTimer::singleShot(800, &app, [&, name = stops[next].name] { Ready(name); });
        ++next;
    };
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char line[64];
        if (::read(STDIN_FILENO, line, sizeof line) <= 0) {
            app.quit();
            return;
        }
        showNext();
    });

    // Connected and one run stored before the first picture.
    QObject::connect(&shell.link(), &TcpCommunication::connected, &app,
                     [&] { QTimer::singleShot(1500, &app, [&] { main.menuCollectDataClick(); }); });
    QTimer noRun;
    noRun.setSingleShot(true);
    QObject::connect(&noRun, &QTimer::timeout, &app, [&] {
        std::fprintf(stderr, "korvex-screen-tour: no collection run ended\n");
        app.exit(1);
    });
    QObject::connect(
        &shell.engine(), &CollectionEngine::collectionEnded, &app,
        [&] {
            noRun.stop();
            QTimer::singleShot(1500, &app, showNext);
        },
        Qt::SingleShotConnection);
    main.btnConnectClick();
    noRun.start(90000);
    return app.exec();
}
