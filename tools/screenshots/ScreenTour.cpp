// korvex-screen-tour: the desktop program's screens one after another, for screenshots.
// It connects to the selected gateway, collects once, then shows each screen (the chart
// screens at their main zoom levels, the cost and carbon screens at each period) and
// prints "READY <name>"; a line on standard input moves on to the next. Then every view
// screen again after a run past midnight (the program's clock and the gateway's set to
// five past midnight of the next day), and after a switch to a second gateway that holds
// no data yet, each at the window's size and maximised.
#include "core/collect/CollectionEngine.h"
#include "core/common/Clock.h"
#include "core/common/CommandLine.h"
#include "core/common/Environment.h"
#include "core/common/MessageService.h"
#include "core/common/SettingKeys.h"
#include "core/store/AlertRecords.h"
#include "core/store/Appliances.h"
#include "ui/chart/ChartView.h"
#include "ui/screen/DeviceForm.h"
#include "ui/shell/DesktopApplication.h"
#include "ui/shell/GatewayMenu.h"
#include "ui/shell/KorvexShell.h"
#include "ui/shell/KorvexWindow.h"
#include "ui/shell/MessageBoxService.h"
#include "ui/shell/Navigation.h"
#include "ui/shell/TfrmMain.h"
#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <tuple>
#include <unistd.h>
#include <utility>

using namespace korvex;

namespace {

// What a bar button or a menu item asks of the program window.
void ShowScreen(ScreenId id)
{
    ProgramWindow()->switchTo(id);
}

void ShowPopup(ScreenId id)
{
    ProgramWindow()->openPopup(id);
}

struct Stop {
    std::string name;
    std::function<void()> show;
    // Whether the screen shows what it waited for (an upload's replies); empty: at once.
    std::function<bool()> settled = {};
};

// Messages go to standard error, so that no box stands over a screen being taken
// (the upload of every device screen ends with one); a question the tour wants to
// show is asked in the program's own box instead.
class TourMessages : public MessageService {
public:
    void showMessage(const QString& text) override { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }
    bool confirm(const QString& text) override
    {
        if (std::exchange(askInABox, false))
            return MessageBoxService().confirm(text);
        showMessage(text);
        return true;
    }
    bool askInABox = false; // the next question only
};

// A household's settings, so the settings screens show what a user would have entered:
// an account, three tiers, and time-of-use rates for the morning, the evening and the
// last hour of the day, which are in force.
void SeedSettings()
{
    SettingsWrite account;
    account.set(settings::UserName(), QStringLiteral("Ann Example"))
        .set(settings::Email(), QStringLiteral("ann@example.com"))
        .set(settings::CollectDataInterval(), 5);
    for (int month = 1; month <= 12; ++month)
        account.set(settings::MonthConsumption(month), 280 + 15 * std::abs(month - 7));
    account.set(settings::SimpleRate(), 0.12).set(settings::TierCount(), 3);
    account.set(settings::SolarFeedbackFee(), 0.08); // what the solar meter's feed-in earns
    const double tiers[] = {0.10, 0.15, 0.21};
    for (int k = 1; k <= 3; ++k)
        account.set(settings::TieredRate(k), tiers[k - 1]).set(settings::TieredThreshold(k), 100.0 * k);
    struct Rate {
        const char16_t* name;
        double cost;
        quint32 color;
        const char16_t* start;
        const char16_t* end;
    };
    const Rate rates[] = {{u"Standard", 0.14, 0x7FBF4F, u"00:00:00", u"00:00:00"},
                          {u"Morning peak", 0.28, 0x5F70E0, u"07:00:00", u"09:00:00"},
                          {u"Evening peak", 0.32, 0x3090F0, u"17:00:00", u"21:00:00"},
                          {u"Late", 0.09, 0xC08A3A, u"23:00:00", u"00:00:00"}}; // to midnight
    account.set(settings::RateCount(), 4);
    for (int n = 1; n <= 4; ++n) {
        const Rate& r = rates[n - 1];
        account.set(settings::RateName(n), QString::fromUtf16(r.name))
            .set(settings::RateCost(n), r.cost)
            .set(settings::RateColor(n), r.color)
            .set(settings::RateStartTime(n), ParseTimeOfDay(QString::fromUtf16(r.start)))
            .set(settings::RateEndTime(n), ParseTimeOfDay(QString::fromUtf16(r.end)));
    }
    account.set(settings::RateDay(2, 5), false).set(settings::RateDay(2, 6), false); // not at weekends
    // The collected rows are priced by the time of use, so the cost screens colour their hours.
    account.set(settings::TariffMode(), int(TimeOfUse));
    // What the bill adds beside the energy, and a holiday the slices of a Sunday price.
    account.set(settings::StandingCharge(), 0.45)
        .set(settings::TaxPercent(), 5.0)
        .set(settings::Holidays(), {QDate(2026, 12, 25), QDate(2026, 12, 26)})
        .set(settings::CycleStartDay(), 15);
    // The mail server the script started on loopback, when it started one.
    const QString smtpPort = qEnvironmentVariable("KORVEX_TOUR_SMTP_PORT");
    if (!smtpPort.isEmpty())
        account.set(settings::SmtpServer(), QStringLiteral("127.0.0.1"))
            .set(settings::SmtpPort(), smtpPort)
            .set(settings::SmtpSecurity(), QStringLiteral("STARTTLS"))
            .set(settings::SmtpUsername(), QStringLiteral("korvex"))
            .set(settings::SmtpPassword(), qEnvironmentVariable("KORVEX_TOUR_SMTP_PASSWORD"))
            .set(settings::SmtpFrom(), QStringLiteral("korvex@localhost"))
            .set(settings::SmtpCAFile(), qEnvironmentVariable("KORVEX_TOUR_SMTP_CA"));
    account.save();
}

// A page of the tariff screen beside the mode pages, as a click on its tab shows it.
void ShowTariffPage(const char* name)
{
    QWidget* tariff = Screen(ScreenId::Tariff);
    tariff->findChild<QTabWidget*>(QStringLiteral("pageRate"))
        ->setCurrentWidget(tariff->findChild<QWidget*>(QString::fromLatin1(name)));
}

void SeedAppliances()
{
    // Appliances are stored per gateway, so without a selected one there is nowhere to put them. A
    // list that already has entries is left alone, which also keeps a second tour from adding the
    // same four again.
    if (Environment.GatewayId.isEmpty() || !ReadAppliances(Environment.GatewayId).isEmpty())
        return;
    const std::tuple<const char16_t*, double, double> appliances[] = {
        {u"Fridge", 1.1, 150}, {u"Washing machine", 0.9, 2100}, {u"Kettle", 0.25, 2200}, {u"LED lamps", 0.3, 45}};
    for (const auto& [name, consumption, power] : appliances)
        InsertAppliance(Environment.GatewayId, {0, QString::fromUtf16(name), consumption, power});
}

void Click(ScreenId on, const char* name)
{
    // The name is the button's object name and must exist on that screen, because the result is
    // used directly. click() emits the button's signals before it returns, so directly connected
    // handlers have run by then.
    Screen(on)->findChild<QAbstractButton*>(QString::fromLatin1(name))->click();
}

// A press and release of the left button at a point of a widget, as the mouse makes them.
void MouseClick(QWidget* target, QPoint local)
{
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, local, target->mapToGlobal(local), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
        QApplication::sendEvent(target, &event);
    }
}

// A click on the top of a bar (or a point) of the screen's chart.
void ClickBar(ScreenId on, int slot)
{
    auto* chart = Screen(on)->findChild<ChartView*>(QStringLiteral("Chart"));
    const QPoint at = chart->slotPosition(0, slot) + QPoint(0, 4);
    QWidget* target = chart->childAt(at);
    MouseClick(target, target->mapFrom(chart, at));
}

void Ready(const std::string& name)
{
    std::printf("READY %s\n", name.c_str());
    std::fflush(stdout);
}

// The program's clock this many seconds ahead of the desktop's.
qint64 g_clockAhead = 0;

QDateTime AheadNow()
{
    const QDateTime local = QDateTime::currentDateTime();
    return QDateTime(local.date(), local.time(), Qt::UTC).addSecs(g_clockAhead);
}

// Every view screen, each at its first zoom level or period.
const ScreenId kViewScreens[] = {ScreenId::PowerNow,    ScreenId::Energy,     ScreenId::Temperature,
                                 ScreenId::DayCost,     ScreenId::WeekCost,   ScreenId::MonthCost,
                                 ScreenId::YearCost,    ScreenId::DayCarbon,  ScreenId::WeekCarbon,
                                 ScreenId::MonthCarbon, ScreenId::YearCarbon, ScreenId::SavingGuide};

std::string ScreenName(ScreenId id)
{
    return Screen(id)->objectName().mid(3).toLower().toStdString(); // "frmDayCost" -> "daycost"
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
    TourMessages messages;
    SetMessageService(&messages);
    SeedSettings();
    KorvexShell shell(messages);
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
    // A device screen after an upload from the gateway.
    const auto uploaded = [](ScreenId screen, const char* name) {
        return Stop{name,
                    [screen] {
                        ShowScreen(screen);
                        Click(screen, "btnUpload");
                    },
                    [screen] { return !ScreenAs<DeviceForm>(screen)->isWaiting(); }};
    };
    const auto hideMenus = [] {
        for (SharedMenu menu : {SharedMenu::Collect, SharedMenu::System, SharedMenu::Help})
            SharedMenuOf(menu)->hide();
    };
    QList<Stop> stops = {
        {"main", [] {}},
        {"main-system-menu", [&] { main.openStripMenu(SharedMenu::System); }},
        {"views-power-now",
         [&] {
             hideMenus();
             ShowScreen(ScreenId::PowerNow);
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
        {"energy-two-days", [] { ShowScreen(ScreenId::Energy); }},
        {"energy-month", [&] { press(ScreenId::Energy, {"btnZoomOut"}); }},
        {"energy-year", [&] { press(ScreenId::Energy, {"btnZoomOut"}); }},
        {"energy-hour-before",
         [&] {
             press(ScreenId::Energy, {"btnZoomIn", "btnZoomIn", "btnZoomIn", "btnZoomIn", "btnPrePage"});
         }},
        // A click on a day of the month opens it; a point of the seconds shows its callout.
        {"energy-month-click-into-a-day",
         [&] {
             press(ScreenId::Energy,
                   {"btnZoomOut", "btnZoomOut", "btnZoomOut"}); // the hour, half a day, two days, the month
             ClickBar(ScreenId::Energy, 1);
         }},
        // Last year's June, whose days the gateway no longer keeps: the month says so.
        {"energy-year-before",
         [&] {
             press(ScreenId::Energy, {"btnZoomOut", "btnZoomOut", "btnPrePage"});
         }},
        {"energy-month-kept-only-its-total", [] { ClickBar(ScreenId::Energy, 5); }},
        {"power-now-seconds-callout",
         [&] {
             ShowScreen(ScreenId::PowerNow);
             press(ScreenId::PowerNow, {"btnZoomIn"});
             ClickBar(ScreenId::PowerNow, 6);
         }},
        {"power-now-calendar",
         [&] {
             press(ScreenId::PowerNow, {"btnZoomOut"});
             QWidget* day = Screen(ScreenId::PowerNow)->findChild<QWidget*>(QStringLiteral("lblShowDay"));
             MouseClick(day, day->rect().center());
         }},
        {"temperature-two-days",
         [] {
             if (QWidget* calendar = Screen(ScreenId::PowerNow)->findChild<QWidget*>(QStringLiteral("calShowDay")))
                 calendar->hide();
             ShowScreen(ScreenId::Temperature);
         }},
        {"temperature-hour-before",
         [&] {
             press(ScreenId::Temperature, {"btnZoomIn", "btnScrollLeft"});
         }},
        {"cost-day", [] { ShowScreen(ScreenId::DayCost); }},
        {"cost-day-before", [&] { press(ScreenId::DayCost, {"btnPrePage"}); }},
        {"cost-two-days-before", [&] { press(ScreenId::DayCost, {"btnPrePage"}); }},
        {"cost-week", [&] { press(ScreenId::DayCost, {"btnWeek"}); }},
        {"cost-month", [&] { press(ScreenId::WeekCost, {"btnMonth"}); }},
        {"cost-year", [&] { press(ScreenId::MonthCost, {"btnYear"}); }},
        {"cost-year-january-callout", [] { ClickBar(ScreenId::YearCost, 0); }},
        // The comparisons: the other period's bars pale beside, the difference under the summary.
        {"compare-cost-year-before", [&] { press(ScreenId::YearCost, {"btnCompareYearBefore"}); }},
        {"compare-cost-year-every-year", [&] { press(ScreenId::YearCost, {"btnCompareEveryYear"}); }},
        {"compare-cost-month-before",
         [&] {
             press(ScreenId::YearCost, {"btnCompareEveryYear", "btnMonth"});
             press(ScreenId::MonthCost, {"btnComparePrevious"});
         }},
        {"compare-cost-month-year-before", [&] { press(ScreenId::MonthCost, {"btnCompareYearBefore"}); }},
        {"compare-cost-day-before",
         [&] {
             press(ScreenId::MonthCost, {"btnCompareYearBefore", "btnToday"});
             press(ScreenId::DayCost, {"btnComparePrevious"});
         }},
        {"compare-cost-two-weeks-before",
         [&] {
             press(ScreenId::DayCost, {"btnComparePrevious", "btnWeek"});
             press(ScreenId::WeekCost, {"btnComparePrevious"});
         }},
        {"compare-energy-month-before",
         [&] {
             press(ScreenId::WeekCost, {"btnComparePrevious"});
             ShowScreen(ScreenId::Energy);
             press(ScreenId::Energy, {"btnZoomOut", "btnComparePrevious"});
         }},
        {"compare-energy-year-every-year",
         [&] {
             press(ScreenId::Energy, {"btnComparePrevious", "btnZoomOut", "btnCompareEveryYear"});
         }},
        {"bill", [] { ShowScreen(ScreenId::Bill); }},
        {"carbon-day",
         [&] {
             press(ScreenId::Energy, {"btnCompareEveryYear"});
             ShowScreen(ScreenId::DayCarbon);
         }},
        {"carbon-week", [&] { press(ScreenId::DayCarbon, {"btnWeek"}); }},
        {"carbon-month-before",
         [&] {
             press(ScreenId::WeekCarbon, {"btnMonth"});
             press(ScreenId::MonthCarbon, {"btnPrePage"});
         }},
        {"carbon-year", [&] { press(ScreenId::MonthCarbon, {"btnYear"}); }},
        {"carbon-month-year-before",
         [&] {
             press(ScreenId::YearCarbon, {"btnMonth"});
             press(ScreenId::MonthCarbon, {"btnCompareYearBefore"});
         }},
        {"saving-guide",
         [&] {
             press(ScreenId::MonthCarbon, {"btnCompareYearBefore"});
             ShowScreen(ScreenId::SavingGuide);
         }},
        {"saving-guide-always-on-and-solar", [&] { press(ScreenId::SavingGuide, {"btnGuideInsights"}); }},
        {"main-alert",
         [&] {
             press(ScreenId::SavingGuide, {"btnGuideUsage"});
             RecordAlert(Environment.GatewayId,
                         {0, QDateTime::currentDateTime().addSecs(-600).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                          QStringLiteral("always-on"), QStringLiteral("1"), QStringLiteral("tour"),
                          QStringLiteral("Meter 1 (House): last night's always-on load was 412 W, 64 % above its "
                                         "usual 251 W (the median of the 28 nights before)."),
                          false});
             ShowScreen(ScreenId::Main);
             main.showAlerts();
         }},
        {"settings-basic", [] { ShowScreen(ScreenId::SystemBasic); }},
        {"settings-account", [] { ShowScreen(ScreenId::Account); }},
        {"settings-electricity",
         [] {
             SeedAppliances();
             ShowScreen(ScreenId::Electricity);
         }},
        {"settings-tariff-simple",
         [] {
             ShowScreen(ScreenId::Tariff);
             Click(ScreenId::Tariff, "rdoSimpleRate");
         }},
        {"settings-tariff-tiered", [] { Click(ScreenId::Tariff, "rdoTieredRate"); }},
        {"settings-tariff-time-of-use", [] { Click(ScreenId::Tariff, "rdoTariffRate"); }},
        {"settings-tariff-dial-press",
         [] {
             // A press on the ring at eight o'clock, as the mouse makes it.
             auto* dial = Screen(ScreenId::Tariff)->findChild<QLabel*>(QStringLiteral("imgTurntable"));
             const QPoint at(178, 145);
             QMouseEvent down(QEvent::MouseButtonPress, at, dial->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
             QApplication::sendEvent(dial, &down);
         }},
        {"settings-tariff-dynamic", [] { Click(ScreenId::Tariff, "rdoDynamicRate"); }},
        {"settings-tariff-charges", [] { ShowTariffPage("tabCharges"); }},
        {"settings-tariff-versions", [] { ShowTariffPage("tabVersions"); }},
        {"settings-tariff-holidays", [] { ShowTariffPage("tabHolidays"); }},
        {"settings-data-days", [] { ShowScreen(ScreenId::SystemData); }},
        {"settings-data-minutes",
         [] {
             // Minutes chosen in the first list as a click would, the second list left open.
             auto* minutes = Screen(ScreenId::SystemData)->findChild<QListWidget*>(QStringLiteral("lstDataType1"));
             Screen(ScreenId::SystemData)->findChild<QToolButton*>(QStringLiteral("btnDataType1"))->click();
             emit minutes->itemClicked(minutes->item(0));
             Screen(ScreenId::SystemData)->findChild<QToolButton*>(QStringLiteral("btnDataType2"))->click();
         }},
        {"settings-data-delete-confirmation",
         [&] {
             // The days of the last week, up to the newest: the question says they come back.
             pickItem(ScreenId::SystemData, "lstDataType2", 2);
             QWidget* data = Screen(ScreenId::SystemData);
             const QDate today = QDate::currentDate();
             data->findChild<QDateEdit*>(QStringLiteral("dtpToTime"))->setDate(today);
             data->findChild<QDateEdit*>(QStringLiteral("dtpFromTime"))->setDate(today.addDays(-6));
             messages.askInABox = true;
             QTimer::singleShot(0, &app, [] { Click(ScreenId::SystemData, "btnApply"); });
         }},
        {"settings-account-mail",
         [] {
             if (QWidget* question = QApplication::activeModalWidget())
                 question->close(); // No: nothing is deleted
             ShowScreen(ScreenId::Account);
             Click(ScreenId::Account, "btnMailPage");
         }},
        {"settings-account-test-mail", [] { Click(ScreenId::Account, "btnSendTestMail"); },
         [] {
             return Screen(ScreenId::Account)
                 ->findChild<QAbstractButton*>(QStringLiteral("btnSendTestMail"))
                 ->isEnabled();
         }},
        {"settings-account-test-mail-refused",
         [] {
             Screen(ScreenId::Account)
                 ->findChild<QLineEdit*>(QStringLiteral("edtSmtpPassword"))
                 ->setText(QStringLiteral("not the one"));
             Click(ScreenId::Account, "btnSendTestMail");
         },
         [] {
             return Screen(ScreenId::Account)
                 ->findChild<QAbstractButton*>(QStringLiteral("btnSendTestMail"))
                 ->isEnabled();
         }},
        uploaded(ScreenId::Lan, "device-lan"),
        uploaded(ScreenId::Gateway, "device-gateway"),
        {"device-meters",
         [] {
             ShowScreen(ScreenId::MET);
             Screen(ScreenId::MET)->findChild<QTabBar*>(QStringLiteral("tabMet"))->setCurrentIndex(1);
             Click(ScreenId::MET, "btnUpload");
         },
         [] { return !ScreenAs<DeviceForm>(ScreenId::MET)->isWaiting(); }},
        uploaded(ScreenId::Hourfactor, "device-hour-factors"),
        uploaded(ScreenId::Website, "device-website"),
        uploaded(ScreenId::GooglePowerMeter, "device-powermeter"),
        uploaded(ScreenId::Communication, "device-communication"),
        {"about-over-energy",
         [] {
             ShowScreen(ScreenId::Energy);
             ShowPopup(ScreenId::About);
         }},
        {"tips-over-saving-guide",
         [] {
             Screen(ScreenId::About)->hide();
             ShowScreen(ScreenId::SavingGuide);
             ShowPopup(ScreenId::EnergySavingTips);
         }},
    };
    // Every view screen again in the maximised window, then the window as it was.
    const auto maximised = [](const std::string& name, ScreenId screen, std::function<void()> then = {}) {
        return Stop{name, [screen, then] {
                        Screen(ScreenId::EnergySavingTips)->hide();
                        if (!ProgramWindow()->isMaximized())
                            ProgramWindow()->showMaximized();
                        ShowScreen(screen);
                        if (then)
                            then();
                    }};
    };
    stops += {
        maximised("maximised-main", ScreenId::Main),
        maximised("maximised-power-now", ScreenId::PowerNow),
        maximised("maximised-power-now-two-days", ScreenId::PowerNow,
                  [&] {
                      press(ScreenId::PowerNow, {"btnZoomOut", "btnZoomOut"});
                  }),
        maximised("maximised-energy-two-days", ScreenId::Energy),
        maximised("maximised-energy-year", ScreenId::Energy,
                  [&] {
                      press(ScreenId::Energy, {"btnZoomOut", "btnZoomOut"});
                  }),
        maximised("maximised-temperature-two-days", ScreenId::Temperature),
        maximised("maximised-cost-day", ScreenId::DayCost),
        maximised("maximised-cost-week", ScreenId::WeekCost),
        maximised("maximised-cost-month", ScreenId::MonthCost),
        maximised("maximised-cost-year", ScreenId::YearCost),
        maximised("maximised-carbon-day", ScreenId::DayCarbon),
        maximised("maximised-carbon-week", ScreenId::WeekCarbon),
        maximised("maximised-carbon-month", ScreenId::MonthCarbon),
        maximised("maximised-carbon-year", ScreenId::YearCarbon),
        maximised("maximised-saving-guide", ScreenId::SavingGuide),
        maximised("maximised-tips-over-saving-guide", ScreenId::SavingGuide,
                  [] { ShowPopup(ScreenId::EnergySavingTips); }),
        maximised("maximised-settings-data", ScreenId::SystemData),
        maximised("maximised-settings-tariff", ScreenId::Tariff),
        maximised("maximised-settings-electricity", ScreenId::Electricity),
        {"restored-energy",
         [] {
             Screen(ScreenId::EnergySavingTips)->hide();
             ProgramWindow()->showNormal();
             ShowScreen(ScreenId::Energy);
         }},
    };
    // Every view screen as shown, then each in the maximised window, then the window restored.
    const auto everyView = [&](const std::string& prefix) {
        QList<Stop> views;
        for (const ScreenId id : kViewScreens)
            views << Stop{prefix + ScreenName(id), [id] { ShowScreen(id); }};
        for (const ScreenId id : kViewScreens)
            views << maximised(prefix + "maximised-" + ScreenName(id), id);
        views << Stop{prefix + "restored", [] {
                          ProgramWindow()->showNormal();
                          ShowScreen(ScreenId::Main);
                      }};
        return views;
    };

    // Past midnight: the clocks at five past midnight of the next day, the gateway's set by
    // a download from the gateway screen, then a run while power now shows its newest hour.
    bool runEnded = false;
    QObject::connect(&shell.engine(), &CollectionEngine::collectionEnded, &app, [&] { runEnded = true; });
    stops += {
        {"after-midnight-gateway-clock",
         [] {
             const QDateTime now = AheadNow();
             const QDateTime midnight(now.date().addDays(1), QTime(0, 5), Qt::UTC);
             g_clockAhead += now.secsTo(midnight);
             SetClock(&AheadNow);
             ShowScreen(ScreenId::Gateway);
             Click(ScreenId::Gateway, "btnDownload");
         },
         [] { return !ScreenAs<DeviceForm>(ScreenId::Gateway)->isWaiting(); }},
        {"after-midnight-run-power-now",
         [&] {
             ShowScreen(ScreenId::PowerNow);
             runEnded = false;
             main.menuCollectDataClick();
         },
         [&] { return runEnded; }},
    };
    stops += everyView("after-midnight-");
    // A second gateway, at a summer house, that holds no data yet.
    stops += {{"summer-gateway-main",
               [&] { SelectGatewayByCaption(QStringLiteral("Gateway_00000002"), main.popMenuSystem()); }}};
    stops += everyView("summer-gateway-");

    qsizetype next = 0;
    const auto showNext = [&] {
        if (next >= stops.size()) {
            app.quit();
            return;
        }
        const Stop& stop = stops[next++];
        stop.show();
        // Time to settle and paint before the picture is taken.
        auto* settling = new QTimer(&app);
        QObject::connect(settling, &QTimer::timeout, &app, [settling, stop, &app] {
            if (stop.settled && !stop.settled())
                return;
            settling->deleteLater();
            QTimer::singleShot(800, &app, [name = stop.name] { Ready(name); });
        });
        settling->start(100);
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
