// A tariff saved on the tariff screen prices the rows the next collection stores,
// against the simulated gateway; rows stored before keep their prices.
#include "../ui/UiTestSupport.h"
#include "E2EFixture.h"
#include "ui/settings/TfrmTariff.h"
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeEdit>

using namespace Qt::Literals::StringLiterals;

namespace korvex::test {
namespace {

// The widget application before the simulator makes a plain one.
struct WidgetApplication {
    WidgetApplication() { EnsureWidgetApplication(); }
};

class TariffPricing : public WidgetApplication, public E2ETestAt<1> {
protected:
    struct MinuteRow {
        QString time;
        double energy;
        double cost;
    };
    // Meter 1's minute rows from a time on.
    QList<MinuteRow> minutes(const char* from) const
    {
        SQLite::Database db(dbPath().toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db, "SELECT CollectTime, Energy, Cost FROM MinuteData WHERE ZQ52T_ID = '1'"
                                " AND CollectTime >= ? ORDER BY CollectTime");
        q.bind(1, from);
        QList<MinuteRow> rows;
        while (q.executeStep())
            rows << MinuteRow{QString::fromUtf8(q.getColumn(0).getText()), q.getColumn(1).getDouble(),
                              q.getColumn(2).getDouble()};
        return rows;
    }

    RecordingDialogs dialogs;
    KorvexWindow window;
    ScreenContext context{rig.connection, rig.engine, [] { return Now(); }, messages, dialogs, dialogs, window};
};

TEST_F(TariffPricing, RowsStoredAfterASaveFollowTheNewTariff)
{
    ASSERT_EQ(rig.run(Id).outcome, CollectionResult::Outcome::Stored);
    ASSERT_EQ(Environment.Tariff.newest().Prices.Mode, Simple);

    // Time of use: 0.5 a kWh, 2 from 11:00 to 12:00 every day.
    TfrmTariff tariff(context);
    const auto find = [&tariff](const QString& name) { return tariff.findChild<QWidget*>(name); };
    qobject_cast<QRadioButton*>(find(u"rdoTariffRate"_s))->click();
    qobject_cast<QSpinBox*>(find(u"spinTariffNums"_s))->setValue(2);
    qobject_cast<QLineEdit*>(find(u"RateCost1"_s))->setText(u"0.5"_s);
    qobject_cast<QLineEdit*>(find(u"RateCost2"_s))->setText(u"2"_s);
    qobject_cast<QTimeEdit*>(find(u"RateStartTime2"_s))->setTime(QTime(11, 0));
    qobject_cast<QTimeEdit*>(find(u"RateEndTime2"_s))->setTime(QTime(12, 0));
    qobject_cast<QPushButton*>(find(u"btnTariffSave"_s))->click();
    ASSERT_EQ(Environment.Tariff.newest().Prices.Mode, TimeOfUse);

    advance(3600);
    ASSERT_EQ(rig.run(Id).outcome, CollectionResult::Outcome::Stored);

    const QList<MinuteRow> rows = minutes("2026-12-20 10:00:00");
    ASSERT_EQ(rows.size(), 90); // 10:00 … 11:29
    EXPECT_EQ(rows.first().time, u"2026-12-20 10:00:00"_s);
    EXPECT_EQ(rows.last().time, u"2026-12-20 11:29:00"_s);
    for (const MinuteRow& row : rows) {
        SCOPED_TRACE(row.time.toStdString());
        ASSERT_GT(row.energy, 0.0);
        if (row.time < u"2026-12-20 10:30:00"_s) {
            EXPECT_EQ(row.cost, 0.0); // stored before the save, at the old price
        } else {
            const double price = row.time < u"2026-12-20 11:00:00"_s ? 0.5 : 2.0;
            EXPECT_NEAR(row.cost, row.energy * price, 1e-9);
        }
    }
}

} // namespace
} // namespace korvex::test
