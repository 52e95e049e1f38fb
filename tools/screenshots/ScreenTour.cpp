// korvex-screen-tour: the desktop program's screens one after another, for screenshots.
// It connects to the selected gateway, collects once, then shows each screen (the chart
// screens at their main zoom levels) and prints "READY <name>"; a line on standard
// input moves on to the next.
#include "core/collect/CollectionEngine.h"
#include "core/common/CommandLine.h"
#include "core/common/Environment.h"
#include "core/common/MessageService.h"
#include "ui/shell/DesktopApplication.h"
#include "ui/shell/KorvexShell.h"
#include "ui/shell/MessageBoxService.h"
#include "ui/shell/TfrmMain.h"
#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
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
    // Clicks on a screen's buttons, one after another.
    const auto press = [](ScreenId on, std::initializer_list<const char*> buttons) {
        for (const char* name : buttons)
            Screen(on)->findChild<QAbstractButton*>(QString::fromLatin1(name))->click();
    };
    const auto pickItem = [](ScreenId on, const char* list, int row) {
        auto* items = Screen(on)->findChild<QListWidget*>(QString::fromLatin1(list));
        emit items->itemClicked(items->item(row));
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
        {"power-now-two-days",
         [&] {
             press(ScreenId::PowerNow, {"btnZoomOut", "btnZoomOut"});
         }},
        {"power-now-seconds",
         [&] {
             press(ScreenId::PowerNow, {"btnZoomIn", "btnZoomIn", "btnZoomIn"});
         }},
        {"power-now-generation-meter-hour-before",
         [&] {
             press(ScreenId::PowerNow, {"btnZoomOut", "btnPrePage", "btnTotal"});
             pickItem(ScreenId::PowerNow, "lstChannel", 2);
         }},
        {"energy-two-days", [] { SwitchScreen(ScreenId::Energy); }},
        {"energy-month", [&] { press(ScreenId::Energy, {"btnZoomOut"}); }},
        {"energy-year", [&] { press(ScreenId::Energy, {"btnZoomOut"}); }},
        {"energy-hour-before",
         [&] {
             press(ScreenId::Energy, {"btnZoomIn", "btnZoomIn", "btnZoomIn", "btnZoomIn", "btnPrePage"});
         }},
        {"temperature-two-days", [] { SwitchScreen(ScreenId::Temperature); }},
        {"temperature-hour-before",
         [&] {
             press(ScreenId::Temperature, {"btnZoomIn", "btnScrollLeft"});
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
    QObject::connect(
        &shell.engine(), &CollectionEngine::collectionEnded, &app, [&] { QTimer::singleShot(1500, &app, showNext); },
        Qt::SingleShotConnection);
    main.btnConnectClick();
    QTimer::singleShot(90000, &app, [&] {
        std::fprintf(stderr, "korvex-screen-tour: no collection run ended\n");
        app.exit(1);
    });
    return app.exec();
}
