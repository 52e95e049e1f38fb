#include "core/views/PeriodWindow.h"
#include "core/common/Clock.h"
#include "core/store/GapFilling.h"
#include "core/views/ViewTimes.h"

namespace korvex {

QDateTime TwoWeekStart(const QDateTime& t)
{
    return NextOf(TStoreTable::WeekData, StartOf(TStoreTable::WeekData, t), -1);
}

namespace {

QDateTime Paged(TPeriod period, const QDateTime& anchor, int pages)
{
    // The week screen shows two weeks: a page is two of them.
    return NextOf(PeriodTable(period), anchor, period == TPeriod::Week ? 2 * pages : pages);
}

} // namespace

bool PeriodInCalendar(TPeriod period, const QDateTime& anchor)
{
    if (!anchor.isValid())
        return false;
    // The two weeks reach back before the anchor's year; the other periods lie in it.
    if (period != TPeriod::Week)
        return InCalendar(anchor.date(), anchor.date());
    const QDate first = TwoWeekStart(anchor).date();
    return InCalendar(first, first.addDays(13));
}

QDateTime PagePeriod(TPeriod period, const QDateTime& anchor, int pages)
{
    const QDateTime moved = Paged(period, anchor, pages);
    return PeriodInCalendar(period, moved) ? moved : anchor;
}

TSlotGrid PeriodGrid(TPeriod period, const QDateTime& anchor)
{
    switch (period) {
    case TPeriod::Day:
        return TSlotGrid(EmptyDay(QString(), QString(), anchor), TStoreTable::HourData);
    case TPeriod::Week:
        return TSlotGrid(EmptyTwoWeeks(QString(), QString(), TwoWeekStart(anchor)), TStoreTable::DayData);
    case TPeriod::Month:
        return MonthGrid(anchor);
    case TPeriod::Year:
        break;
    }
    return YearGrid(anchor);
}

QDateTime PeriodStart(TPeriod period, const QDateTime& t)
{
    return StartOf(PeriodTable(period), t);
}

TShownSpan PeriodSpan(TPeriod period, const QDateTime& anchor)
{
    const QDateTime start = PeriodStart(period, anchor);
    if (period == TPeriod::Week)
        return {TwoWeekStart(anchor), NextOf(TStoreTable::WeekData, start)};
    return {start, NextOf(PeriodTable(period), start)};
}

TStoreTable PeriodTable(TPeriod period)
{
    switch (period) {
    case TPeriod::Day:
        return TStoreTable::DayData;
    case TPeriod::Week:
        return TStoreTable::WeekData;
    case TPeriod::Month:
        return TStoreTable::MonthData;
    case TPeriod::Year:
        break;
    }
    return TStoreTable::YearData;
}

int DaysInPeriod(TPeriod period, const QDateTime& periodStart)
{
    const QDate d = periodStart.date();
    switch (period) {
    case TPeriod::Day:
        return 1;
    case TPeriod::Week:
        return 7;
    case TPeriod::Month:
        return d.daysInMonth();
    case TPeriod::Year:
        break;
    }
    return d.daysInYear();
}

} // namespace korvex
