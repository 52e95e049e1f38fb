// The alerts over the store: the day's checks, no data, and the monitor that records,
// logs and mails what they find.
#include "../collect/EventLoop.h"
#include "../store/StoreFixture.h"
#include "SmtpTestServer.h"
#include "core/alerts/AlertMonitor.h"
#include "core/collect/CollectionEngine.h"
#include "core/common/Clock.h"
#include "core/common/SettingKeys.h"
#include "core/insights/AlertChecks.h"
#include "core/store/DayFigures.h"
#include "core/store/Ingestion.h"
#include <QSignalSpy>

namespace korvex {
namespace {

using test::Gw;
using test::Row;
using test::StoreTest;
using test::T;

TCollectData At(const char* meter, const QDateTime& t, double power, double energy)
{
    TCollectData r = Row({.meter = meter, .time = "", .power = power, .energy = energy});
    r.CollectTime = DateTimeToText(t);
    return r;
}

// A collection engine that never sends a frame: the monitor only hears its signals.
class NoGateway : public FrameSender {
public:
    bool SendFrame(const QString&) override { return false; }
    bool sendRequest(const QString&, QObject*, std::function<void(const Message&)>) override { return false; }
    bool IsConnected() const override { return false; }
    bool targetsGateway(const QString&) const override { return false; }
    void CloseSocket() override {}
    void clearReceiveBuffer() override {}
};

// Meters 1 (load, "Kitchen") and 2 (solar). Meter 1's nights of the 30 days before 20
// March 2011 drew 100 W at the least, and last night 180 W: 80 % above. Its days to
// 18:00 drew 6 kWh on the eight Sundays before, and 20 March, a Sunday, 12 kWh.
class AlertsTest : public StoreTest {
protected:
    void SetUp() override
    {
        test::EnsureApplication(); // the monitor's timer
        StoreTest::SetUp();
        const QString section = GatewayKeySection(Gw);
        WriteNetwork(section, T("MetNums"), T("2"));
        WriteNetwork(section, T("Met1_Description"), T("Kitchen"));
        WriteNetwork(section, T("Met2_ElectricType"), T("Generation"));
    }

    static void nights(const QDateTime& lastNight, double lastPower)
    {
        QList<TCollectData> rows;
        QStringList days;
        for (int back = 0; back <= 30; ++back) {
            const QDateTime day = lastNight.addDays(-back);
            for (int m = 0; m < 360; m += 1)
                rows << At("1", day.addSecs(60LL * m), back == 0 ? lastPower : 0.100, 0.002);
            rows << At("2", day, 0, 0);
            days << DateTimeToText(day);
        }
        InsertRows(TStoreTable::MinuteData, rows);
        RollUpDayFigures(Gw, 2, days);
    }

    static void sundays(const QDateTime& today, double todayPerHour)
    {
        QList<TCollectData> rows;
        for (int w = 0; w <= 8; ++w) {
            for (int h = 0; h < 18; ++h)
                rows << At("1", today.addDays(-7 * w).addSecs(3600LL * h), 0, w == 0 ? todayPerHour : 6.0 / 18);
        }
        InsertRows(TStoreTable::HourData, rows);
    }

    const QDateTime sunday = MakeDateTime(2011, 3, 20);
};

TEST_F(AlertsTest, TheDaysChecksRunOnceTheirDataAreIn)
{
    TAlertSettings on;
    on.AlwaysOn = on.DayEnergy = true;
    nights(sunday, 0.180);
    sundays(sunday, 12.0 / 18);

    // Up to 05:59 the night is in: the always-on load is compared, the day is not yet.
    InsertRows(TStoreTable::MinuteData, {At("1", sunday.addSecs(5 * 3600 + 59 * 60), 0.5, 0.01)});
    QList<TFoundAlert> found = DayAlerts(Gw, on);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].Rule, u"always-on");
    EXPECT_EQ(found[0].Meter, 1);
    EXPECT_EQ(found[0].Key, u"2011-03-20 00:00:00");
    EXPECT_EQ(found[0].Text, u"Meter 1 (Kitchen): last night's always-on load was 180 W, 80 % above its usual 100 W "
                             u"(the median of the nights before).");

    // At 17:59 the hours to 18:00 are in: 12 kWh against the Sundays' 6, 100 % above.
    InsertRows(TStoreTable::MinuteData, {At("1", sunday.addSecs(17 * 3600 + 59 * 60), 0.5, 0.01)});
    found = DayAlerts(Gw, on);
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[1].Rule, u"day-energy");
    EXPECT_EQ(found[1].Text, u"Meter 1 (Kitchen): 12.0 kWh used today by 18:00, 100 % above the 6.0 kWh of a "
                             u"usual Sunday.");

    // The rules that are off find nothing; the solar meter is never checked.
    EXPECT_TRUE(DayAlerts(Gw, TAlertSettings{}).isEmpty());
}

// An hour of the day not known is no day to compare.
TEST_F(AlertsTest, ADayWithAnHourNotKnownIsNotCompared)
{
    TAlertSettings on;
    on.DayEnergy = true;
    sundays(sunday, 12.0 / 18);
    TCollectData unknown = At("1", sunday.addSecs(3 * 3600), 0, 0);
    unknown.Energy.reset();
    InsertRows(TStoreTable::HourData, {unknown});
    InsertRows(TStoreTable::MinuteData, {At("1", sunday.addSecs(18 * 3600), 0.5, 0.01)});
    EXPECT_TRUE(DayAlerts(Gw, on).isEmpty());
}

TEST_F(AlertsTest, NoDataOnceTheNewestMinuteIsTheSetTimeOld)
{
    TAlertSettings on;
    on.NoData = true;
    on.NoDataMinutes = 60;
    EXPECT_FALSE(NoDataAlert(Gw, on, MakeDateTime(2011, 3, 20, 12))); // nothing ever came
    InsertRows(TStoreTable::MinuteData, {At("1", MakeDateTime(2011, 3, 20, 10, 0), 0.5, 0.01)});
    EXPECT_FALSE(NoDataAlert(Gw, on, MakeDateTime(2011, 3, 20, 11, 0, 59)));
    const std::optional<TFoundAlert> alert = NoDataAlert(Gw, on, MakeDateTime(2011, 3, 20, 11, 1));
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->Key, u"2011-03-20 10:00:00");
    EXPECT_EQ(alert->Text, u"No data from gateway GW1 for 60 minutes: the newest is of 2011-03-20 10:00.");
}

// A threshold nobody could have chosen switches its alert off, and says so once.
TEST_F(AlertsTest, AThresholdOutOfRangeSwitchesItsAlertOff)
{
    settings::DayEnergyAlert().write(true);
    settings::DayEnergyHour().write(24);
    settings::NoDataAlert().write(true);
    const TAlertSettings s = ReadAlertSettings();
    EXPECT_FALSE(s.DayEnergy);
    EXPECT_TRUE(s.NoData);
    EXPECT_FALSE(s.AlwaysOn);
    EXPECT_TRUE(home.takeExceptionLog().contains(T("[Alerts] DayEnergyHour: 24 is out of range (1 to 23)")));
}

// The monitor records a new alert once however often its check finds it, writes it to
// the run log, says it, and mails it when the mail is set up.
TEST_F(AlertsTest, TheMonitorRecordsLogsAndMailsANewAlertOnce)
{
    test::SmtpTestServer server;
    ASSERT_TRUE(server.start(test::SmtpTestServer::Mode::StartTls));
    test::WriteMailSettings(server.port());
    settings::AlwaysOnAlert().write(true);
    nights(sunday, 0.180);
    InsertRows(TStoreTable::MinuteData, {At("1", sunday.addSecs(6 * 3600), 0.5, 0.01)});

    NoGateway gateway;
    CollectionEngine engine(gateway);
    AlertMonitor* monitor = AttachAlerts(engine, nullptr);
    QSignalSpy raised(monitor, &AlertMonitor::raised);
    QSignalSpy logged(monitor, &AlertMonitor::logged);
    CollectionResult run;
    run.gatewayId = Gw;
    run.stored.metersStored = 1;
    emit engine.collectionEnded(run);
    emit engine.collectionEnded(run);

    ASSERT_EQ(raised.size(), 1);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0][0].toString().startsWith(T("Alert: Meter 1 (Kitchen): last night's always-on load")));
    const QList<TAlertRecord> unseen = UnseenAlerts(Gw);
    ASSERT_EQ(unseen.size(), 1);
    EXPECT_EQ(unseen[0].Rule, u"always-on");
    EXPECT_EQ(unseen[0].Meter, u"1");
    EXPECT_EQ(unseen[0].RaisedAt, DateTimeToText(Now()));
    MarkAlertsSeen(Gw, unseen[0].Id);
    EXPECT_TRUE(UnseenAlerts(Gw).isEmpty());

    EXPECT_TRUE(home.runLog().contains(T("Alert: Meter 1 (Kitchen): last night's always-on load")));

    QList<QJsonObject> mails;
    test::RunUntil(
        [&] {
            mails.clear();
            for (const QJsonObject& e : server.events()) {
                if (e.contains(T("mail")))
                    mails << e;
            }
            return !mails.isEmpty();
        },
        20000);
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0][T("subject")].toString(), u"Korvex alert: gateway GW1");
    EXPECT_TRUE(mails[0][T("body")].toString().contains(T("last night's always-on load was 180 W")));
}

// No data is checked while the program collects: not before a run was started, and
// not after the window was told to stop; an outage is said once.
TEST_F(AlertsTest, NoDataIsCheckedWhileTheProgramCollects)
{
    settings::NoDataAlert().write(true);
    InsertRows(TStoreTable::MinuteData, {At("1", Now().addSecs(-2 * 3600), 0.5, 0.01)});
    NoGateway gateway;
    CollectionEngine engine(gateway);
    AlertMonitor* monitor = AttachAlerts(engine, nullptr);
    QSignalSpy raised(monitor, &AlertMonitor::raised);

    monitor->checkNoData();
    EXPECT_EQ(raised.size(), 0);
    emit engine.collectionStarted(Gw);
    monitor->setWatching(false);
    monitor->checkNoData();
    EXPECT_EQ(raised.size(), 0);
    monitor->setWatching(true);
    monitor->checkNoData();
    monitor->checkNoData();
    ASSERT_EQ(raised.size(), 1);
    EXPECT_EQ(raised[0][1].value<TAlertRecord>().Rule, u"no-data");
}

} // namespace
} // namespace korvex
