// The bill page over a gateway's stored hours: the cycles of the tariff, any days, the
// difference from the supplier's total, and the bill in CSV and in the workbook.
#include "../core/store/StoreFixture.h"
#include "PythonTools.h"
#include "UiTestSupport.h"
#include "core/store/Ingestion.h"
#include "ui/kit/DesktopOpen.h"
#include "ui/views/TfrmBill.h"
#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace Qt::Literals::StringLiterals;

namespace korvex::test {
namespace {

// A flat 0.25, 0.50 a day and 5 % tax, cycles from the 15th; 10 kWh on each of 20 … 22
// February 2026. The clock stands at 14 March 2026.
class BillScreen : public ScreenTest {
protected:
    BillScreen()
    {
        Environment = TEnvironment{};
        Environment.GatewayId = Gw;
        Environment.Tariff.newest().Prices.SimpleRate = 0.25;
        Environment.Tariff.newest().Prices.Charges = {0.50, 0, 5};
        Environment.Tariff.Calendar.CycleStartDay = 15;
        QList<TCollectData> hours;
        double reading = 100;
        for (int day = 20; day <= 22; ++day)
            for (int hour = 8; hour < 18; ++hour) {
                reading += 1;
                const QByteArray time = u"2026-02-%1 %2:00:00"_s.arg(day).arg(hour, 2, 10, QChar(u'0')).toLatin1();
                hours << Row({.meter = "1", .time = time.constData(), .power = 1, .sumEnergy = reading, .energy = 1});
            }
        InsertRows(TStoreTable::HourData, hours);
        SetUrlOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    ~BillScreen() override
    {
        SetUrlOpener({});
        ReleaseDatabaseConnections();
        Environment = TEnvironment{};
    }
    TfrmBill* open() { return screen = show(new TfrmBill(context)); }
    template <typename T = QWidget>
    T* control(const QString& name) const
    {
        T* found = screen->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    void press(const QString& name) const { QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton); }
    QList<QStringList> table() const
    {
        QList<QStringList> rows;
        const auto* grid = control<QTableWidget>(u"tblBill"_s);
        for (int r = 0; r < grid->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < grid->columnCount(); ++c)
                row << grid->item(r, c)->text();
            rows << row;
        }
        return rows;
    }

    TfrmBill* screen = nullptr;
    QList<QUrl> opened;
};

TEST_F(BillScreen, ShowsTheCurrentCycleAndAnyDaysChosenLineByLine)
{
    open();
    const auto* period = control<QComboBox>(u"cmbPeriod"_s);
    ASSERT_EQ(period->count(), 14); // thirteen cycles and the days chosen
    EXPECT_EQ(period->itemText(0), u"2026-02-15 to 2026-03-14"_s);
    EXPECT_EQ(period->itemText(1), u"2026-01-15 to 2026-02-14"_s);
    EXPECT_EQ(period->itemText(13), u"The days chosen"_s);
    // 15 February … 14 March is 28 days; the tax is 5 % of 7.50 + 14.00.
    EXPECT_EQ(table(), (QList<QStringList>{{u"Energy"_s, u"30.000"_s, u"kWh"_s, u"0.2500"_s, u"7.50"_s},
                                           {u"Standing charge"_s, u"28"_s, u"day"_s, u"0.5000"_s, u"14.00"_s},
                                           {u"Tax 5%"_s, u"21.50"_s, u"amount"_s, u"0.0500"_s, u"1.08"_s},
                                           {u"Total"_s, QString(), QString(), QString(), u"22.58 $"_s}}));
    EXPECT_TRUE(control<QLabel>(u"lblBillNote"_s)
                    ->text()
                    .startsWith(u"25 of the 28 days hold no stored use: the bill lacks their energy."_s))
        << control<QLabel>(u"lblBillNote"_s)->text().toStdString();

    control<QDateEdit>(u"dtpFrom"_s)->setDate(QDate(2026, 2, 21));
    EXPECT_EQ(period->currentIndex(), 13);
    control<QDateEdit>(u"dtpTo"_s)->setDate(QDate(2026, 2, 20));
    press(u"btnShowBill"_s);
    EXPECT_EQ(messages.take(), QStringList{u"The last day: 2026-02-20 is before the first day, 2026-02-21"_s});
    control<QDateEdit>(u"dtpTo"_s)->setDate(QDate(2026, 2, 21));
    press(u"btnShowBill"_s);
    EXPECT_EQ(table(), (QList<QStringList>{{u"Energy"_s, u"10.000"_s, u"kWh"_s, u"0.2500"_s, u"2.50"_s},
                                           {u"Standing charge"_s, u"1"_s, u"day"_s, u"0.5000"_s, u"0.50"_s},
                                           {u"Tax 5%"_s, u"3.00"_s, u"amount"_s, u"0.0500"_s, u"0.15"_s},
                                           {u"Total"_s, QString(), QString(), QString(), u"3.15 $"_s}}));

    // The supplier's total beside it.
    control<QLineEdit>(u"edtBillTotal"_s)->setText(u"3,1x"_s);
    press(u"btnCompare"_s);
    EXPECT_EQ(messages.take(), QStringList{u"Your bill's total: '3,1x' is not a valid floating point value"_s});
    control<QLineEdit>(u"edtBillTotal"_s)->setText(u"3.10"_s);
    press(u"btnCompare"_s);
    EXPECT_EQ(control<QLabel>(u"lblDifference"_s)->text(), u"Korvex 3.15, the bill 3.10: +0.05 (+1.61 %)"_s);
}

TEST_F(BillScreen, TheBillShownIsAlwaysTheOneOfThePeriodChosen)
{
    open();
    // The cycle before: no use, 31 days at 0.50, and 5 % of 15.50.
    control<QComboBox>(u"cmbPeriod"_s)->setCurrentIndex(1);
    EXPECT_EQ(table(), (QList<QStringList>{{u"Standing charge"_s, u"31"_s, u"day"_s, u"0.5000"_s, u"15.50"_s},
                                           {u"Tax 5%"_s, u"15.50"_s, u"amount"_s, u"0.0500"_s, u"0.78"_s},
                                           {u"Total"_s, QString(), QString(), QString(), u"16.28 $"_s}}));
    // Days typed in are billed as they change, so what is saved is what the days say.
    control<QDateEdit>(u"dtpFrom"_s)->setDate(QDate(2026, 2, 22));
    control<QDateEdit>(u"dtpTo"_s)->setDate(QDate(2026, 2, 22));
    EXPECT_EQ(table(), (QList<QStringList>{{u"Energy"_s, u"10.000"_s, u"kWh"_s, u"0.2500"_s, u"2.50"_s},
                                           {u"Standing charge"_s, u"1"_s, u"day"_s, u"0.5000"_s, u"0.50"_s},
                                           {u"Tax 5%"_s, u"3.00"_s, u"amount"_s, u"0.0500"_s, u"0.15"_s},
                                           {u"Total"_s, QString(), QString(), QString(), u"3.15 $"_s}}));

    // A bill that cannot be worked out leaves no bill behind to save.
    Environment.Tariff.newest().Prices.SimpleRate = 1e308;
    press(u"btnShowBill"_s);
    EXPECT_EQ(messages.take(),
              QStringList{u"the bill's line Energy (10.000 kWh at 1e+308) comes to no amount: a price or an energy is "
                          u"past any figure"_s});
    EXPECT_TRUE(home.takeExceptionLog().contains(u"comes to no amount"_s));
    EXPECT_EQ(table(), QList<QStringList>{});
    press(u"btnBillCsv"_s);
    EXPECT_EQ(messages.take(), QStringList{u"There is no bill to save: show the bill of the days first."_s});
    EXPECT_FALSE(QFile::exists(home.file(u"data/Temp.csv"_s)));
}

TEST_F(BillScreen, TheBillGoesToCsvAndToTheWorkbookAsShown)
{
    ASSERT_TRUE(PythonModulesPresent());
    now = MakeDateTime(2026, 3, 10, 12, 0); // the cycle under way is billed up to today
    open();
    EXPECT_EQ(control<QComboBox>(u"cmbPeriod"_s)->itemText(0), u"2026-02-15 to 2026-03-10, so far"_s);
    EXPECT_EQ(control<QDateEdit>(u"dtpTo"_s)->date(), QDate(2026, 3, 10));
    control<QDateEdit>(u"dtpFrom"_s)->setDate(QDate(2026, 2, 21));
    control<QDateEdit>(u"dtpTo"_s)->setDate(QDate(2026, 2, 21));
    press(u"btnShowBill"_s);

    press(u"btnBillCsv"_s);
    EXPECT_EQ(home.read(u"data/Temp.csv"_s), "line,quantity,unit,unit price,amount\n"
                                             "Energy,10.000,kWh,0.2500,2.50\n"
                                             "Standing charge,1,day,0.5000,0.50\n"
                                             "Tax 5%,3.00,amount,0.0500,0.15\n"
                                             "total,,,,3.15\n");
    press(u"btnBillWorkbook"_s);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[1].toLocalFile().endsWith(u"data/Temp.xlsx"_s));
    const QJsonArray rows =
        QJsonDocument::fromJson(RunPythonScript("read_workbook.py", {home.file(u"data/Temp.xlsx"_s)}))
            .object()[u"rows"]
            .toArray();
    QStringList cells;
    for (const QJsonValue& row : rows) {
        QStringList values;
        for (const QJsonValue& cell : row.toArray())
            values << cell.toObject()[u"value"].toVariant().toString();
        cells << values.join(u'|');
    }
    EXPECT_EQ(cells,
              (QStringList{u"Line|Quantity|Unit price|Amount"_s, u"Energy (kWh)|10|0.25|2.5"_s,
                           u"Standing charge (day)|1|0.5|0.5"_s, u"Tax 5% (amount)|3|0.05|0.15"_s, u"total|||3.15"_s}));
}

} // namespace
} // namespace korvex::test
