#include "core/views/PeriodWindow.h"
#include "core/common/Clock.h"
#include "core/store/GapFilling.h"
#include "core/views/ViewTimes.h"

namespace korvex {

QDateTime TwoWeekStart(const QDateTime& t)
{
    // Sunday is day 1 of the week here, Qt counts Monday 1 … Sunday 7.
    const int dayOfWeek = t.date().dayOfWeek() % 7 + 1;
    const QDate sunday = t.date().addDays(-dayOfWeek - 6);
    return MakeDateTime(sunday.year(), sunday.month(), sunday.day());
}

namespace {

QDateTime Paged(TPeriod period, const QDateTime& anchor, int pages)
{
    switch (period) {
    case TPeriod::Day:
        return anchor.addDays(pages);
    case TPeriod::Week:
        return anchor.addDays(14LL * pages);
    case TPeriod::Month:
        return anchor.addMonths(pages);
    case TPeriod::Year:
        break;
    }
    return anchor.addYears(pages);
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
        return TSlotGrid(EmptyDay(QString(), anchor), TStoreTable::HourData);
    case TPeriod::Week:
        return TSlotGrid(EmptyTwoWeeks(QString(), TwoWeekStart(anchor)), TStoreTable::DayData);
    case TPeriod::Month:
        return MonthGrid(anchor);
    case TPeriod::Year:
        break;
    }
    return YearGrid(anchor);
}

QDateTime PeriodStart(TPeriod period, const QDateTime& t)
{
    const QDate d = t.date();
    switch (period) {
    case TPeriod::Day:
        break;
    case TPeriod::Week:
        return TwoWeekStart(t).addDays(7);
    case TPeriod::Month:
        return MakeDateTime(d.year(), d.month(), 1);
    case TPeriod::Year:
        return MakeDateTime(d.year(), 1, 1);
    }
    return MakeDateTime(d.year(), d.month(), d.day());
}

TShownSpan PeriodSpan(TPeriod period, const QDateTime& anchor)
{
    const QDateTime start = PeriodStart(period, anchor);
    switch (period) {
    case TPeriod::Day:
        break;
    case TPeriod::Week:
        return {TwoWeekStart(anchor), start.addDays(7)};
    case TPeriod::Month:
        return {start, start.addMonths(1)};
    case TPeriod::Year:
        return {start, start.addYears(1)};
    }
    return {start, start.addDays(1)};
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
