#include "core/export/DataDeletion.h"
#include "../store/StoreFixture.h"
#include "core/common/SettingKeys.h"
#include "core/export/DataTable.h"
#include "core/store/Ingestion.h"

using namespace Qt::Literals::StringLiterals;

namespace korvex {
namespace {

using test::Gw;
using test::Row;

class DataDeletionTest : public test::StoreTest {
protected:
    DataDeletionTest()
    {
        for (const char* meter : {"1", "2"})
            for (const char* time : {"2011-02-28 23:59:00", "2011-03-01 00:00:00", "2011-03-01 23:59:00",
                                     "2011-03-02 00:00:00", "2011-03-03 00:00:00"})
                InsertRow(TStoreTable::MinuteData, Row({.meter = meter, .time = time, .power = 1, .energy = 1}));
        for (const char* time : {"2011-03-01 00:00:00", "2011-03-02 00:00:00", "2011-03-03 00:00:00"})
            InsertRow(TStoreTable::DayData, Row({.meter = "1", .time = time, .power = 1, .energy = 1}));
        for (const char* time : {"2011-02-27 00:00:00", "2011-03-06 00:00:00"})
            InsertRow(TStoreTable::WeekData, Row({.meter = "1", .time = time, .power = 1, .energy = 1}));
        for (const char* time :
             {"2011-01-01 00:00:00", "2011-02-01 00:00:00", "2011-03-01 00:00:00", "2011-04-01 00:00:00"})
            InsertRow(TStoreTable::MonthData, Row({.meter = "1", .time = time, .power = 1, .energy = 1}));
        settings::LastUpdateTime(Gw).write(u"2011-03-03 00:00:00"_s);
    }
    QStringList times(TStoreTable table) const
    {
        QStringList rows;
        for (const TCollectData& r : stored(table))
            rows << r.ZQ52T_ID + u' ' + r.CollectTime;
        return rows;
    }
};

// Dates as picked; both ends included; the periods named as the grid shows them.
TEST_F(DataDeletionTest, ThePlanCountsTheRowsNamesTheEndsAndSaysWhatComesBack)
{
    using enum TDataResolution;
    const struct {
        const char* name;
        TDataResolution resolution;
        QDate from, to;
        const char* lastUpdate; // Network.ini LastUpdateTime, when the case sets one
        int rows;
        const char* first;
        const char* last;
        bool comesBack;
    } cases[] = {
        {"one day", Minute, {2011, 3, 1}, {2011, 3, 1}, nullptr, 4, "2011-03-01 00:00", "2011-03-01 23:59", false},
        {"two days", Minute, {2011, 3, 1}, {2011, 3, 2}, nullptr, 6, "2011-03-01 00:00", "2011-03-02 23:59", false},
        {"to the newest", Minute, {2011, 3, 2}, {2011, 3, 3}, nullptr, 4, "2011-03-02 00:00", "2011-03-03 23:59", true},
        {"none stored", Minute, {2011, 3, 5}, {2011, 3, 6}, nullptr, 0, "2011-03-05 00:00", "2011-03-06 23:59", false},
        {"hours of a day", Hour, {2011, 3, 1}, {2011, 3, 1}, nullptr, 0, "2011-03-01 00:00", "2011-03-01 23:00", false},
        {"days before the newest", Day, {2011, 3, 1}, {2011, 3, 2}, nullptr, 2, "2011-03-01", "2011-03-02", false},
        // A run stores a meter's records from its newest row on, however far back it
        // asks (to the last update, when that is older): older rows stay away.
        {"after the update",
         Day,
         {2011, 3, 1},
         {2011, 3, 2},
         "2011-03-01 12:00:00",
         2,
         "2011-03-01",
         "2011-03-02",
         false},
        {"the newest day", Day, {2011, 3, 3}, {2011, 3, 3}, nullptr, 1, "2011-03-03", "2011-03-03", true},
        // Every week that holds day rows is rolled up again from them at the next run.
        {"the week of a Tuesday", Week, {2011, 3, 1}, {2011, 3, 1}, nullptr, 1, "2011-02-27", "2011-02-27", true},
        {"a week without days", Week, {2011, 2, 20}, {2011, 2, 20}, nullptr, 0, "2011-02-20", "2011-02-20", false},
        {"the newest week", Week, {2011, 3, 6}, {2011, 3, 12}, nullptr, 1, "2011-03-06", "2011-03-06", true},
        // Every run asks for all the months: still only the newest is taken again.
        {"months", Month, {2011, 1, 15}, {2011, 3, 10}, nullptr, 3, "2011-01", "2011-03", false},
        {"to the newest month", Month, {2011, 3, 15}, {2011, 4, 10}, nullptr, 2, "2011-03", "2011-04", true},
        {"a year without rows", Year, {2011, 1, 15}, {2011, 3, 10}, nullptr, 0, "2011", "2011", false},
        {"to before from", Day, {2011, 3, 2}, {2011, 3, 1}, nullptr, 0, "2011-03-02", "2011-03-01", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings::LastUpdateTime(Gw).write(QString::fromLatin1(c.lastUpdate ? c.lastUpdate : "2011-03-03 00:00:00"));
        const std::optional<TDataDeletion> plan = PlanDataDeletion(Gw, c.resolution, c.from, c.to);
        ASSERT_TRUE(plan.has_value());
        EXPECT_EQ(plan->rows, c.rows);
        EXPECT_EQ(plan->first, QString::fromLatin1(c.first));
        EXPECT_EQ(plan->last, QString::fromLatin1(c.last));
        EXPECT_EQ(plan->comesBack, c.comesBack);
    }
}

TEST_F(DataDeletionTest, DeletesTheWholeDaysPickedAndTheGridShowsTheRest)
{
    EXPECT_TRUE(DeleteDataRange(Gw, TDataResolution::Minute, QDate(2011, 3, 1), QDate(2011, 3, 2)));
    EXPECT_EQ(times(TStoreTable::MinuteData), (QStringList{u"1 2011-02-28 23:59:00"_s, u"1 2011-03-03 00:00:00"_s,
                                                           u"2 2011-02-28 23:59:00"_s, u"2 2011-03-03 00:00:00"_s}));
    EXPECT_TRUE(ReadDataTable(TDataResolution::Minute, QDate(2011, 3, 1), Gw).rows.isEmpty());
    EXPECT_EQ(ReadDataTable(TDataResolution::Minute, QDate(2011, 3, 3), Gw).rows.size(), 1);

    // From = to: that one month, whatever the days picked.
    EXPECT_TRUE(DeleteDataRange(Gw, TDataResolution::Month, QDate(2011, 2, 15), QDate(2011, 2, 3)));
    EXPECT_EQ(times(TStoreTable::MonthData).size(), 4); // to before from: nothing
    EXPECT_TRUE(DeleteDataRange(Gw, TDataResolution::Month, QDate(2011, 2, 3), QDate(2011, 2, 15)));
    EXPECT_EQ(times(TStoreTable::MonthData),
              (QStringList{u"1 2011-01-01 00:00:00"_s, u"1 2011-03-01 00:00:00"_s, u"1 2011-04-01 00:00:00"_s}));
    // The other tables stay.
    EXPECT_EQ(times(TStoreTable::DayData).size(), 3);
    EXPECT_EQ(times(TStoreTable::WeekData).size(), 2);
}

TEST_F(DataDeletionTest, AStoreThatFailsIsLoggedAndChangesNothing)
{
    const QString unopenable = QStringLiteral("../GW1");
    EXPECT_FALSE(
        PlanDataDeletion(unopenable, TDataResolution::Minute, QDate(2011, 1, 1), QDate(2011, 3, 2)).has_value());
    EXPECT_FALSE(DeleteDataRange(unopenable, TDataResolution::Minute, QDate(2011, 1, 1), QDate(2011, 3, 2)));
    const QString log = home.takeExceptionLog();
    EXPECT_EQ(log.count(u'\n'), 2) << log.toStdString();
    EXPECT_TRUE(log.contains(u"CountRange(0)")) << log.toStdString();
    EXPECT_TRUE(log.contains(u"DeleteRange(0)")) << log.toStdString();
    EXPECT_EQ(stored(TStoreTable::MinuteData).size(), 10);
}

} // namespace
} // namespace korvex
