#include "core/store/RangeDeletes.h"
#include "StoreFixture.h"
#include "core/store/Ingestion.h"

using namespace Qt::Literals::StringLiterals;

namespace korvex {
namespace {

using test::Gw;
using test::Row;
using test::StoreTest;

class RangeDeletesTest : public StoreTest {
protected:
    QStringList times(TStoreTable table) const
    {
        QStringList rows;
        for (const TCollectData& r : stored(table))
            rows << r.ZQ52T_ID + u' ' + r.CollectTime;
        return rows;
    }
};

// Each kind with five periods in a row, meters 1 and 2 in each; from and to lie inside
// the second and the fourth period, not at their starts.
struct KindCase {
    int kind;
    TStoreTable table;
    const char* periods[5];
    const char* from;
    const char* to;
};
const KindCase kKinds[] = {
    {0,
     TStoreTable::MinuteData,
     {"2011-03-16 10:04:00", "2011-03-16 10:05:00", "2011-03-16 10:06:00", "2011-03-16 10:07:00",
      "2011-03-16 10:08:00"},
     "2011-03-16 10:05:30",
     "2011-03-16 10:07:45"},
    {1,
     TStoreTable::HourData,
     {"2011-03-16 08:00:00", "2011-03-16 09:00:00", "2011-03-16 10:00:00", "2011-03-16 11:00:00",
      "2011-03-16 12:00:00"},
     "2011-03-16 09:30:00",
     "2011-03-16 11:15:00"},
    {2,
     TStoreTable::DayData,
     {"2011-03-13 00:00:00", "2011-03-14 00:00:00", "2011-03-15 00:00:00", "2011-03-16 00:00:00",
      "2011-03-17 00:00:00"},
     "2011-03-14 12:00:00",
     "2011-03-16 06:00:00"},
    // Weeks start on Sunday: Wednesday 9 March lies in the week of the 6th, Saturday the
    // 26th in the week of the 20th.
    {3,
     TStoreTable::WeekData,
     {"2011-02-27 00:00:00", "2011-03-06 00:00:00", "2011-03-13 00:00:00", "2011-03-20 00:00:00",
      "2011-03-27 00:00:00"},
     "2011-03-09 00:00:00",
     "2011-03-26 23:59:59"},
    {4,
     TStoreTable::MonthData,
     {"2011-01-01 00:00:00", "2011-02-01 00:00:00", "2011-03-01 00:00:00", "2011-04-01 00:00:00",
      "2011-05-01 00:00:00"},
     "2011-02-15 00:00:00",
     "2011-04-30 23:59:59"},
    {5,
     TStoreTable::YearData,
     {"2009-01-01 00:00:00", "2010-01-01 00:00:00", "2011-01-01 00:00:00", "2012-01-01 00:00:00",
      "2013-01-01 00:00:00"},
     "2010-06-01 00:00:00",
     "2012-12-31 00:00:00"},
};

QString Text(const char* time)
{
    return QString::fromLatin1(time);
}

TEST_F(RangeDeletesTest, BothEndsArePeriodsThatAreDeletedWhole)
{
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.kind);
        for (const char* meter : {"1", "2"})
            for (const char* time : c.periods)
                InsertRow(c.table, Row({.meter = meter, .time = time, .power = 1}));
        const QDateTime from = TextToDateTime(Text(c.from)), to = TextToDateTime(Text(c.to));

        EXPECT_EQ(CountRange(Gw, c.kind, to, from), 6);
        EXPECT_EQ(CountRange(Gw, c.kind, from, to), 0); // to before from
        EXPECT_EQ(CountRange(Gw, c.kind, from, from), 2);
        DeleteRange(Gw, c.kind, from, to);
        EXPECT_EQ(stored(c.table).size(), 10);

        // From = to: that one period, here of meter 2 alone.
        DeleteMeterRange(Gw, c.kind, QStringLiteral("2"), from, from);
        EXPECT_EQ(
            times(c.table),
            (QStringList{u"1 "_s + Text(c.periods[0]), u"1 "_s + Text(c.periods[1]), u"1 "_s + Text(c.periods[2]),
                         u"1 "_s + Text(c.periods[3]), u"1 "_s + Text(c.periods[4]), u"2 "_s + Text(c.periods[0]),
                         u"2 "_s + Text(c.periods[2]), u"2 "_s + Text(c.periods[3]), u"2 "_s + Text(c.periods[4])}));

        // From's period, to's and those between, for every meter; the neighbours stay.
        EXPECT_EQ(CountRange(Gw, c.kind, to, from), 5);
        DeleteRange(Gw, c.kind, to, from);
        EXPECT_EQ(times(c.table), (QStringList{u"1 "_s + Text(c.periods[0]), u"1 "_s + Text(c.periods[4]),
                                               u"2 "_s + Text(c.periods[0]), u"2 "_s + Text(c.periods[4])}));
        EXPECT_EQ(CountRange(Gw, c.kind, to, from), 0);
    }
    EXPECT_THROW(DeleteRange(Gw, 6, MakeDateTime(2011, 1, 1), MakeDateTime(2010, 1, 1)), std::out_of_range);
    EXPECT_THROW(CountRange(Gw, -1, MakeDateTime(2011, 1, 1), MakeDateTime(2010, 1, 1)), std::out_of_range);
}

// Whether a range holds the newest row of some meter: the next collection asks again
// from the row before it (or for everything, when none is left).
TEST_F(RangeDeletesTest, ARangeThatHoldsAMetersNewestRowIsTold)
{
    InsertRows(TStoreTable::DayData, {Row({.meter = "1", .time = "2011-03-10 00:00:00", .power = 1}),
                                      Row({.meter = "1", .time = "2011-03-12 00:00:00", .power = 1}),
                                      Row({.meter = "1", .time = "2011-03-14 00:00:00", .power = 1}),
                                      Row({.meter = "2", .time = "2011-03-11 00:00:00", .power = 1})});
    const struct {
        const char* from;
        const char* to;
        bool holdsNewest;
    } cases[] = {
        {"2011-03-10 00:00:00", "2011-03-10 00:00:00", false}, // older rows of both meters follow
        {"2011-03-12 00:00:00", "2011-03-13 00:00:00", false},
        {"2011-03-14 00:00:00", "2011-03-14 00:00:00", true},  // meter 1's newest
        {"2011-03-11 06:00:00", "2011-03-11 06:00:00", true},  // meter 2's only row
        {"2011-03-15 00:00:00", "2011-03-20 00:00:00", false}, // nothing there
    };
    for (const auto& c : cases)
        EXPECT_EQ(RangeHoldsNewestRow(Gw, 2, TextToDateTime(Text(c.to)), TextToDateTime(Text(c.from))), c.holdsNewest)
            << c.from << " to " << c.to;
}

} // namespace
} // namespace korvex
