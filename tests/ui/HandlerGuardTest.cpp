#include "ui/kit/HandlerGuard.h"
#include "UiTestSupport.h"
#include "core/common/Errors.h"
#include "core/common/TextUtils.h"
#include "core/store/DatabaseFiles.h"
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace korvex::test {
namespace {

// A screen whose button, show and message handlers run what the test gives them.
class ProbeScreen : public ScreenForm {
public:
    explicit ProbeScreen(const ScreenContext& context) : ScreenForm(ScreenId::Energy, context)
    {
        button = new QPushButton(this);
        button->setObjectName(u"btnProbe"_s);
        on(button, &QPushButton::clicked, u"btnProbeClick"_s, [this] { click(); });
    }
    QPushButton* button;
    std::function<void()> click = [] {};
    std::function<void()> show = [] {};
    std::function<void()> message = [] {};
    QStringList hooks;

protected:
    void FormShow() override
    {
        hooks << u"show"_s;
        show();
    }
    void FormHide() override { hooks << u"hide"_s; }
    bool onMessage(const Message&) override
    {
        message();
        return true;
    }
};

class HandlerGuard : public ScreenTest {
protected:
    ProbeScreen* probe = show(new ProbeScreen(context));
};

// What a screen's handlers meet: each ends the handler, is logged in one line and
// shown, and the next click runs again.
TEST_F(HandlerGuard, AnErrorInAHandlerIsLoggedShownAndTheScreenGoesOn)
{
    const struct {
        const char* what;
        std::function<void()> fails;
        QString message;
    } cases[] = {
        {"a store error", [] { DatabaseFileName(u"../x"_s); }, u"Gateway id \"../x\" cannot name a database file"_s},
        {"an unparsable typed price", [] { ParseDouble(u"0,1,5"_s); }, QString()},
        {"a pasted line break", [] { WriteSystemBasic(u"Account"_s, u"email"_s, u"a@example.com\nb"_s); },
         u"The value of \"email\" may not hold a line break"_s},
        {"a message of two lines", [] { throw std::runtime_error("first\nsecond"); }, u"first\nsecond"_s},
        {"something that is no exception", [] { throw 42; }, u"unknown exception"_s},
    };
    for (const auto& c : cases) {
        probe->click = c.fails;
        for (int attempt = 0; attempt < 2; ++attempt) {
            QTest::mouseClick(probe->button, Qt::LeftButton);
            const QStringList shown = messages.take();
            ASSERT_EQ(shown.size(), 1) << c.what;
            if (!c.message.isEmpty()) {
                EXPECT_EQ(shown[0], c.message) << c.what;
            }
            const QString log = home.takeExceptionLog();
            EXPECT_EQ(log.count(u'\n'), 1) << c.what << ": " << log.toStdString();
            EXPECT_TRUE(log.contains(u"TfrmEnergy.btnProbeClick raise:'"_s + QString(shown[0]).replace(u'\n', u' ')
                                     + u"'\r\n"_s))
                << c.what << ": " << log.toStdString();
        }
    }
    EXPECT_TRUE(probe->isVisible());
}

TEST_F(HandlerGuard, ShowAndMessageHandlersAreGuardedToo)
{
    probe->show = [] { throw ConversionError(u"'x' is not a valid time"_s); };
    ShowScreen(ScreenId::Energy);
    EXPECT_EQ(probe->hooks, (QStringList{u"show"_s, u"hide"_s, u"show"_s}));
    EXPECT_EQ(messages.take(), QStringList{u"'x' is not a valid time"_s});
    EXPECT_TRUE(home.takeExceptionLog().contains(u"TfrmEnergy.FormShow raise:''x' is not a valid time'"_s));
    EXPECT_EQ(ActiveForm(), probe);

    probe->message = [] { throw SettingsError(u"Cannot write \"Network.ini\""_s); };
    EXPECT_FALSE(SendMessage(probe, Message{WM_GATEWAY_CHANGED, 1, {}}));
    EXPECT_EQ(messages.take(), QStringList{u"Cannot write \"Network.ini\""_s});
    EXPECT_TRUE(home.takeExceptionLog().contains(u"TfrmEnergy.WM_GATEWAY_CHANGED raise:'Cannot write"_s));
}

// A handler failing while the message of an earlier failure is still open (a timer
// that fails each second) adds log lines, not boxes.
TEST_F(HandlerGuard, AnErrorWhileAnErrorIsShownIsOnlyLogged)
{
    struct Nested : MessageService {
        std::function<void()> whileShown;
        QStringList shown;
        void showMessage(const QString& text) override
        {
            shown << text;
            if (auto again = std::exchange(whileShown, {}))
                again();
        }
        bool confirm(const QString&) override { return false; }
    } boxes;
    boxes.whileShown = [&] { RunGuarded(boxes, u"TfrmMain.Timer1Timer"_s, [] { throw std::runtime_error("again"); }); };
    RunGuarded(boxes, u"TfrmMain.Timer1Timer"_s, [] { throw std::runtime_error("first"); });
    EXPECT_EQ(boxes.shown, QStringList{u"first"_s});
    const QString log = home.takeExceptionLog();
    EXPECT_TRUE(log.contains(u"TfrmMain.Timer1Timer raise:'first'"_s));
    EXPECT_TRUE(log.contains(u"TfrmMain.Timer1Timer raise:'again'"_s));
    // Once it is closed the next one is shown again.
    RunGuarded(boxes, u"TfrmMain.Timer1Timer"_s, [] { throw std::runtime_error("later"); });
    EXPECT_EQ(boxes.shown, (QStringList{u"first"_s, u"later"_s}));
    home.takeExceptionLog();
}

// The last resort: an event handler that lets an error out is logged and shown, and
// the program goes on.
TEST_F(HandlerGuard, AnErrorThatEscapesAnEventHandlerDoesNotEndTheProgram)
{
    struct Throwing : QObject {
        int events = 0;
        bool event(QEvent* e) override
        {
            if (e->type() != QEvent::User)
                return QObject::event(e);
            if (++events == 1)
                throw StoreError(u"database is locked"_s);
            return true;
        }
    } target;
    QEvent first(QEvent::User);
    QCoreApplication::sendEvent(&target, &first);
    EXPECT_EQ(messages.take(), QStringList{u"database is locked"_s});
    EXPECT_TRUE(home.takeExceptionLog().contains(u"Kovrex raise a exception:'database is locked'"_s));
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    EXPECT_TRUE(QTest::qWaitFor([&] { return target.events == 2; }, 2000));
}

} // namespace
} // namespace korvex::test
