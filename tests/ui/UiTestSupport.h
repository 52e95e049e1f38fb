#pragma once
// Widget tests: the program's application object on the offscreen platform; a shell
// of every screen over a temporary application folder; one screen on its own with fakes.
#include "TestHome.h"
#include "TestNet.h"
#include "core/common/Environment.h"
#include "core/common/IniFile.h"
#include "core/common/Settings.h"
#include "ui/kit/DesktopOpen.h"
#include "ui/kit/Dialogs.h"
#include "ui/shell/DesktopApplication.h"
#include "ui/shell/KorvexShell.h"
#include "ui/shell/KorvexWindow.h"
#include "ui/shell/Navigation.h"
#include "ui/shell/TfrmMain.h"
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <memory>

namespace korvex::test {

// What a bar button or a menu item asks of the program window, asked by the test.
inline void ShowScreen(ScreenId id)
{
    ProgramWindow()->switchTo(id);
}
inline void ShowPopup(ScreenId id)
{
    ProgramWindow()->openPopup(id);
}

// The offscreen platform cannot shape or raise windows and says so each time.
inline QtMessageHandler g_standardHandler = nullptr;
inline void QuietOffscreenWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (!text.startsWith(u"This plugin does not support"))
        g_standardHandler(type, context, text);
}

// The program's own application object, so that its last-resort catch is what tests meet.
inline QApplication& EnsureWidgetApplication()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_standardHandler = qInstallMessageHandler(QuietOffscreenWarnings);
    static int argc = 1;
    static char name[] = "korvex-ui-test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: a QApplication torn down among the static destructors crashes.
    static QApplication* app = new DesktopApplication(argc, argv);
    return *app;
}

// Network.ini entries of one gateway at a loopback address.
inline void ConfigureGateway(const QString& id, const QString& ip, int meters)
{
    const QString mac = QStringLiteral("MAC-00-11-22-33-44-%1").arg(id.right(2));
    WriteNetwork(mac, QStringLiteral("GatewayID"), id);
    WriteNetwork(mac, QStringLiteral("IP"), ip);
    WriteNetwork(GatewayKeySection(id), QStringLiteral("MacAddress"), mac);
    WriteNetwork(GatewayKeySection(id), QStringLiteral("MetNums"), QString::number(meters));
}

// The text prompt and the colour chooser of a screen test: each answers with the next
// queued answer (nothing queued: cancelled) and records what it was asked.
class RecordingDialogs : public TextPrompt, public ColorChooser {
public:
    ~RecordingDialogs() override
    {
        if (!texts.isEmpty() || !colors.isEmpty())
            ADD_FAILURE() << "queued dialog answers were never asked for";
    }
    std::optional<QString> askText(const QString& title, const QString& prompt, const QString&) override
    {
        asked << title + u'|' + prompt;
        return texts.isEmpty() ? std::nullopt : texts.takeFirst();
    }
    std::optional<QColor> chooseColor(const QColor& current) override
    {
        offered << current;
        return colors.isEmpty() ? std::nullopt : colors.takeFirst();
    }
    QList<std::optional<QString>> texts;
    QList<std::optional<QColor>> colors;
    QStringList asked;
    QList<QColor> offered;
};

template <typename T = QWidget>
T* Find(const QString& name, ScreenId screen = ScreenId::Main)
{
    QWidget* owner = Screen(screen);
    return owner ? owner->findChild<T*>(name) : nullptr;
}

inline QAction* MenuItem(const QString& name)
{
    return Screen(ScreenId::Main)->findChild<QAction*>(name);
}

// The three ways to end the program from a screen.
struct WayToEnd {
    const char* how;
    std::function<void()> close;
};
inline QList<WayToEnd> WaysToEnd(ScreenId on)
{
    return {
        {"lblExit", [on] { QTest::mouseClick(Find(QStringLiteral("lblExit"), on), Qt::LeftButton); }},
        {"imgClose", [on] { QTest::mouseClick(Find(QStringLiteral("imgClose"), on), Qt::LeftButton); }},
        {"window manager", [] { ProgramWindow()->close(); }},
    };
}

// Closes from within the program's event loop, which runs until the close ends the
// program (0) or a watchdog ends a loop that would not (1).
inline int ExecUntilTheProgramEnds(const WayToEnd& way)
{
    QTimer::singleShot(0, qApp, way.close);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    watchdog.start(5000);
    return QCoreApplication::exec();
}

// Every screen over a fresh folder; the desktop opener only records.
class ShellTest : public testing::Test {
protected:
    ShellTest() { EnsureWidgetApplication(); }
    ~ShellTest() override { SetUrlOpener({}); }

    // Starts the program's screens; configure Network.ini before.
    void start()
    {
        Environment = TEnvironment{};
        SetUrlOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
        shell.reset(); // one program window at a time
        shell = std::make_unique<KorvexShell>(messages);
        shell->showMain();
    }
    TfrmMain& main() const { return shell->main(); }
    KorvexWindow& window() const { return shell->window(); }
    QWidget* screen(ScreenId id) const { return Screen(id); }
    void click(const QString& name, ScreenId on = ScreenId::Main)
    {
        QWidget* control = Find(name, on);
        ASSERT_NE(control, nullptr) << name.toStdString();
        QTest::mouseClick(control, Qt::LeftButton);
    }

    TempHome home;
    RecordingMessages messages;
    QList<QUrl> opened;
    std::unique_ptr<KorvexShell> shell;
};

// One screen on its own: the test makes it with `context`, whose link is never
// connected, whose clock stands at `now` and whose messages are recorded. A screen
// that should be shown goes into `window` with show(); its handlers run as in the program.
class ScreenTest : public testing::Test {
protected:
    template <typename T>
    T* show(T* screen)
    {
        window.addScreen(screen);
        window.show();
        window.switchTo(screen->id());
        return screen;
    }

    QApplication& app = EnsureWidgetApplication(); // before the first widget
    TempHome home;
    RecordingMessages messages;
    QDateTime now = MakeDateTime(2026, 3, 14, 12, 0, 0);
    TcpCommunication link;
    TcpFrameSender sender{link};
    CollectionEngine engine{sender};
    RecordingDialogs dialogs;
    KorvexWindow window;
    ScreenContext context{link, engine, [this] { return now; }, messages, dialogs, dialogs, window};
};

} // namespace korvex::test
