/*
 * Holds a seeded meter history against itself and against fixed expectations, using what it hands
 * out for a record kind, a count, a current time and a sampling interval. Instants and text
 * records asked for with the same arguments run in parallel, so the tests pair them by index or
 * cut the number out of a record and calculate with it. Power summed over time has to match the
 * growth of the reading, and coarse records have to repeat the fine ones. The times are constants
 * and the seed decides the values, so a failure can be repeated.
 */
#include "History.h"
#include "SimCalendar.h"
#include <cmath>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace korvex::sim {
namespace {

// Lies inside a period of every kind, never on a boundary, so rounding down shows: the newest
// 30-second stamp is 17:59:30, the newest minute 17:59:00 and the newest hour 17:00:00.
const qint64 kNow = *ParseTimeText(u"2011-03-14 17:59:42"_s);
// Early enough for the five yearly records expected below, whose stamps run from 2007 to 2011.
const qint64 kOrigin = *ParseTimeText(u"2006-01-01 00:00:00"_s);

// The receiver's fixed character positions (1-based start, length) of each layout.
struct Layout {
    RecordKind kind;
    // The number has no fixed length. It runs from its position to the end of the record, with a
    // comma just before it.
    int month, day, year, hour, minute, second, number; // 0: field absent
};

// Traced for Demand: in "03/14/2011 17:59:30," the month starts at 1, the day at 4, the year at 7,
// the hour at 12, the minute at 15 and the second at 18. The comma is character 20, so the number
// starts at 21. Coarser kinds drop fields and the number moves left: "01/2011," puts it at 9.
const Layout kLayouts[] = {
    {RecordKind::Demand, 1, 4, 7, 12, 15, 18, 21},
    {RecordKind::Reading, 1, 4, 7, 12, 15, 18, 21},
    {RecordKind::MinuteDemand, 1, 4, 7, 12, 15, 18, 21},
    {RecordKind::MinuteReading, 1, 4, 7, 12, 15, 18, 21},
    {RecordKind::Temperature, 1, 4, 7, 12, 15, 18, 21},
    {RecordKind::Hour, 1, 4, 7, 12, 15, 0, 18},
    {RecordKind::Day, 1, 4, 7, 0, 0, 0, 12},
    {RecordKind::Month, 1, 0, 4, 0, 0, 0, 9},
    {RecordKind::Year, 0, 0, 1, 0, 0, 0, 6},
};

// Returns the fallback for a field the layout lacks, so a caller can compare every field without
// branching on the kind. Text that is no number reads as 0.
int Field(const QString& record, int position, int length, int absent)
{
    return position == 0 ? absent : record.mid(position - 1, length).toInt();
}

class HistoryTest : public testing::Test {
protected:
    // The fixture is built anew for each test, so no test sees state left in the history by
    // another. Seed 42 and the default spans are what the expected buffer sizes below rest on.
    History history{42, kOrigin, HistorySpans{}};
};

TEST_F(HistoryTest, RecordsReadBackAtTheReceiversPositions)
{
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(int(l.kind));
        const QList<qint64> stamps = history.stamps(l.kind, 3, kNow, 30);
        // Takes the same kind, count, time and interval as the stamps above; with any of them
        // different, record i would no longer belong to stamp i.
        const QStringList records = history.records(l.kind, 1, MeterKind::Load, 3, kNow, 30);
        ASSERT_EQ(records.size(), 3);
        for (qsizetype i = 0; i < records.size(); ++i) {
            const QString& r = records[i];
            const CivilTime c = CivilFromSeconds(stamps[i]);
            // The fallbacks are the start of the period: month and day 1, time 0. A yearly record
            // "2011," therefore has to match the stamp 2011-01-01 00:00:00.
            EXPECT_EQ(Field(r, l.year, 4, 0), c.year) << r.toStdString();
            EXPECT_EQ(Field(r, l.month, 2, 1), c.month) << r.toStdString();
            EXPECT_EQ(Field(r, l.day, 2, 1), c.day) << r.toStdString();
            EXPECT_EQ(Field(r, l.hour, 2, 0), c.hour) << r.toStdString();
            EXPECT_EQ(Field(r, l.minute, 2, 0), c.minute) << r.toStdString();
            EXPECT_EQ(Field(r, l.second, 2, 0), c.second) << r.toStdString();
            bool ok = false;
            // Reads to the end of the record, so stray text after the number makes the conversion
            // fail.
            r.mid(l.number - 1).toDouble(&ok);
            EXPECT_TRUE(ok) << r.toStdString();
            // Positions count from 1 and indexes from 0, so the character before the number is at
            // number - 2: for 21 that is index 19, the twentieth character.
            EXPECT_EQ(r[l.number - 2], u',') << r.toStdString();
        }
    }
}

TEST_F(HistoryTest, StampsAreTheNewestOfEachKindOldestFirst)
{
    struct Case {
        RecordKind kind;
        const char* oldest;
        const char* newest;
    };
    // Three records span two steps. At 30 seconds the oldest is one minute before the newest, and
    // for hours 15:00 comes two before 17:00. The current, unfinished hour, day, month and year
    // are stamped with their start.
    const Case cases[] = {
        {RecordKind::Demand, "2011-03-14 17:58:30", "2011-03-14 17:59:30"},
        {RecordKind::Temperature, "2011-03-14 17:58:30", "2011-03-14 17:59:30"},
        {RecordKind::MinuteReading, "2011-03-14 17:57:00", "2011-03-14 17:59:00"},
        {RecordKind::Hour, "2011-03-14 15:00:00", "2011-03-14 17:00:00"},
        {RecordKind::Day, "2011-03-12 00:00:00", "2011-03-14 00:00:00"},
        {RecordKind::Month, "2011-01-01 00:00:00", "2011-03-01 00:00:00"},
        {RecordKind::Year, "2009-01-01 00:00:00", "2011-01-01 00:00:00"},
    };
    for (const Case& c : cases) {
        const QList<qint64> stamps = history.stamps(c.kind, 3, kNow, 30);
        ASSERT_EQ(stamps.size(), 3);
        EXPECT_EQ(TimeText(stamps.first()), QString::fromLatin1(c.oldest));
        EXPECT_EQ(TimeText(stamps.last()), QString::fromLatin1(c.newest));
        EXPECT_LT(stamps[0], stamps[1]);
    }
}

TEST_F(HistoryTest, CountZeroOrTooLargeGivesTheWholeBuffer)
{
    struct Case {
        RecordKind kind;
        int interval;
        qsizetype held;
    };
    // Sizes follow from the time each buffer covers: 120 samples of 30 s and 360 of 10 s are both
    // one hour, 1440 minutes are one day, and 168 hours are seven days. For the sampled kinds the
    // interval therefore changes the number of records, not the time covered.
    const Case cases[] = {
        {RecordKind::Demand, 30, 120}, {RecordKind::Temperature, 10, 360}, {RecordKind::MinuteDemand, 30, 1440},
        {RecordKind::Hour, 30, 168},   {RecordKind::Day, 30, 62},          {RecordKind::Month, 30, 24},
        {RecordKind::Year, 30, 5},
    };
    for (const Case& c : cases) {
        // Zero asks for everything held, and a count beyond the buffer is cut to what it holds
        // instead of being padded or refused.
        EXPECT_EQ(history.stamps(c.kind, 0, kNow, c.interval).size(), c.held);
        EXPECT_EQ(history.stamps(c.kind, 100000, kNow, c.interval).size(), c.held);
    }
}

// Cuts at the first comma, which works for every layout because the date and time contain none.
double Number(const QString& record)
{
    return record.mid(record.indexOf(u',') + 1).toDouble();
}

// Readings are the integral of the power: what the samples of an hour say was drawn
// is what the readings at its ends differ by, for a load and a generator alike.
TEST_F(HistoryTest, ReadingsGrowByThePowerDrawn)
{
    for (MeterKind kind : {MeterKind::Load, MeterKind::Generation}) {
        for (const char* end : {"2011-03-14 08:00:00", "2011-03-14 13:00:00", "2011-03-14 20:00:00"}) {
            const qint64 t = *ParseTimeText(QString::fromLatin1(end));
            // 121 samples 30 s apart span the hour; the trapezoid rule over them.
            const QStringList power = history.records(RecordKind::Demand, 2, kind, 121, t, 30);
            // Each step is the mean of two neighbouring samples times 30 s as a fraction of an
            // hour. A steady power of 2 gives 120 * 2 * 30 / 3600 = 2.
            double energy = 0;
            for (qsizetype i = 1; i < power.size(); ++i)
                energy += (Number(power[i - 1]) + Number(power[i])) / 2.0 * 30.0 / 3600.0;
            const QStringList readings = history.records(RecordKind::Reading, 2, kind, 121, t, 30);
            // The fixed 0.01 keeps the check usable when hardly anything was drawn, and the 2
            // percent grows with the sum. For an energy of 2 the allowance is 0.05.
            EXPECT_NEAR(Number(readings.last()) - Number(readings.first()), energy, 0.01 + 0.02 * energy) << end;

            // Each minute's power is that of the minute its stamp closes.
            const QStringList minutePower = history.records(RecordKind::MinuteDemand, 2, kind, 60, t, 30);
            // One reading more than there are minutes, because 60 minutes have 61 ends. Both lists
            // end at t, so minute i lies between readings i and i + 1.
            const QStringList minuteReadings = history.records(RecordKind::MinuteReading, 2, kind, 61, t, 30);
            for (qsizetype i = 0; i < minutePower.size(); ++i)
                EXPECT_NEAR(Number(minuteReadings[i + 1]) - Number(minuteReadings[i]), Number(minutePower[i]) / 60.0,
                            0.0011)
                    << end << " " << minutePower[i].toStdString();
        }
    }
}

// Within a minute too: the reading between any two seconds is what the power
// curve encloses (trapezoids one second wide, which the curve's cosine barely bends).
TEST_F(HistoryTest, CurveReadingIsTheIntegralOfItsPower)
{
    for (MeterKind kind : {MeterKind::Load, MeterKind::Generation}) {
        const MeterCurve& curve = history.curve(1, kind);
        const qint64 hour = *ParseTimeText(u"2011-03-14 12:00:00"_s);
        for (qint64 minute = hour; minute < hour + 3600; minute += 97 * 60) {
            // Pairs of seconds within the minute: its start, its middle, and a span touching
            // neither end, so the curve is tested between the instants at which records are
            // stamped.
            for (const auto& [from, to] : {std::pair{0, 15}, std::pair{15, 45}, std::pair{7, 59}}) {
                double energy = 0;
                for (qint64 t = minute + from; t < minute + to; ++t)
                    energy += (curve.powerAt(t) + curve.powerAt(t + 1)) / 2.0 / 3600.0;
                // The relative part scales with the energy; the tiny fixed part leaves room for
                // rounding when the energy is zero.
                EXPECT_NEAR(curve.readingAt(minute + to) - curve.readingAt(minute + from), energy,
                            1e-9 + 1e-4 * energy);
            }
        }
    }
}

// A coarse reading is the meter's reading at its stamp, the same number whichever
// buffer it is read from.
TEST_F(HistoryTest, CoarseReadingsAreTheReadingAtTheirInstant)
{
    // Twenty seconds into a month, so the sample, minute, hour, day and month stamps all round
    // down to the same instant, 2011-03-01 00:00:00.
    const qint64 now = *ParseTimeText(u"2011-03-01 00:00:20"_s);
    const auto newest = [&](RecordKind kind) { return history.records(kind, 1, MeterKind::Load, 1, now, 30).first(); };
    // Drops the 20 characters of date, time and comma. The offsets 17, 11 and 8 below do the same
    // for the shorter layouts, leaving just the number text to compare.
    const QString reading = newest(RecordKind::Reading).mid(20);
    EXPECT_EQ(newest(RecordKind::Reading).left(20), u"03/01/2011 00:00:00,"_s);
    EXPECT_EQ(newest(RecordKind::MinuteReading).mid(20), reading);
    EXPECT_EQ(newest(RecordKind::Hour).mid(17), reading);
    EXPECT_EQ(newest(RecordKind::Day).mid(11), reading);
    EXPECT_EQ(newest(RecordKind::Month).mid(8), reading);
    // The year began on January 1, so its record matches January's and not March's. Of the three
    // newest months, January is the oldest and comes first.
    const QString january = history.records(RecordKind::Month, 1, MeterKind::Load, 3, now, 30).first();
    EXPECT_EQ(january.left(8), u"01/2011,"_s);
    EXPECT_EQ(newest(RecordKind::Year), u"2011,"_s + january.mid(8));

    const QStringList days = history.records(RecordKind::Day, 1, MeterKind::Load, 0, now, 30);
    for (qsizetype i = 1; i < days.size(); ++i)
        EXPECT_GT(Number(days[i]), Number(days[i - 1]));
}

TEST_F(HistoryTest, CurvesFollowTheTimeOfDay)
{
    const auto powerAt = [&](MeterKind kind, const char* time) {
        return history.curve(1, kind).powerAt(*ParseTimeText(QString::fromLatin1(time)));
    };
    // Compared exactly: at night generation has to be zero, not merely small.
    EXPECT_EQ(powerAt(MeterKind::Generation, "2011-03-14 02:00:00"), 0.0);
    EXPECT_GT(powerAt(MeterKind::Generation, "2011-03-14 12:30:00"), 0.3);
    EXPECT_GT(powerAt(MeterKind::Load, "2011-03-14 02:00:00"), 0.0);
    EXPECT_GT(powerAt(MeterKind::Load, "2011-03-14 19:00:00"), 3 * powerAt(MeterKind::Load, "2011-03-14 03:00:00"));
    EXPECT_GT(history.temperatureAt(*ParseTimeText(u"2011-03-14 15:00:00"_s)),
              history.temperatureAt(*ParseTimeText(u"2011-03-14 03:00:00"_s)) + 4.0);
}

TEST_F(HistoryTest, SameSeedSameHistoryOtherSeedAnother)
{
    // A separate object with the same arguments, so equal records come from the seed and not from
    // shared state.
    History same(42, kOrigin, HistorySpans{});
    History other(43, kOrigin, HistorySpans{});
    for (RecordKind kind : {RecordKind::Demand, RecordKind::Reading, RecordKind::Temperature}) {
        const QStringList records = history.records(kind, 1, MeterKind::Load, 20, kNow, 30);
        EXPECT_EQ(same.records(kind, 1, MeterKind::Load, 20, kNow, 30), records);
        // The stamps are the same for both seeds, so a difference can come only from the values.
        EXPECT_NE(other.records(kind, 1, MeterKind::Load, 20, kNow, 30), records);
    }
}

// A collector that last stored a day ago asks with its margins; a day of backlog
// answers every count in full.
TEST(HistoryBacklog, OneDayAnswersTheCountsOfADayOld)
{
    const History history(7, kOrigin, HistorySpans::For(3600, 1));
    const qint64 e = 86400;
    // Division rounded up, so a started period counts as a whole one: up(61, 60) is (61 + 59) / 60
    // = 2.
    const auto up = [](qint64 a, qint64 b) { return int((a + b - 1) / b); };
    struct Case {
        RecordKind kind;
        int interval;
        int count;
        qint64 reach; // the oldest record closes the period that holds this instant
    };
    // The fine kinds ask for ten records beyond the day: 8650 temperatures, 2890 demands, 1450
    // minutes. Hours and days ask for exactly 24 and 1, so their oldest stamp may lie up to one
    // period later. The oldest of 24 hours is 18:00 the day before, within the limit of 18:59:42.
    const Case cases[] = {
        {RecordKind::Temperature, 10, up(e, 10) + 10, kNow - e},   {RecordKind::Demand, 30, up(e, 30) + 10, kNow - e},
        {RecordKind::MinuteReading, 30, up(e, 60) + 10, kNow - e}, {RecordKind::Hour, 30, up(e, 3600), kNow - e + 3600},
        {RecordKind::Day, 30, up(e, 86400), kNow - e + 86400},
    };
    for (const Case& c : cases) {
        const QList<qint64> stamps = history.stamps(c.kind, c.count, kNow, c.interval);
        EXPECT_EQ(stamps.size(), c.count);
        EXPECT_LE(stamps.first(), c.reach);
    }
}

} // namespace
} // namespace korvex::sim
