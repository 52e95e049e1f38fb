#pragma once
#include "core/views/CommitRedraw.h"
#include "core/views/SlotGrid.h"
#include <QDateTime>

namespace korvex {

// The periods of the cost and carbon screens. The week screens chart two weeks by day
// and sum up the latest stored week.
enum class TPeriod { Day, Week, Month, Year };

// The Sunday of the week before t's week, at 00:00: the first of the two weeks that end
// with the Saturday of t's week.
QDateTime TwoWeekStart(const QDateTime& t);

// Whether the period of an anchor lies in the years 1 to 9999.
bool PeriodInCalendar(TPeriod period, const QDateTime& anchor);

// The anchor moved by whole pages: a day, 14 days, a month or a year each. A month or a
// year that has no such day lands on its last day (Jan 31 → Feb 28 or 29). A page whose
// window would leave the years 1 to 9999 is not taken: the anchor stays.
QDateTime PagePeriod(TPeriod period, const QDateTime& anchor, int pages);

// The chart's slots around the anchor: the 24 hours of its day, the 14 days from
// TwoWeekStart, the days of its month, the 12 months of its year.
TSlotGrid PeriodGrid(TPeriod period, const QDateTime& anchor);

// The start of the stored period (a day, a Sunday-to-Saturday week, a month, a year)
// that holds t, at 00:00: the time of its row in PeriodTable.
QDateTime PeriodStart(TPeriod period, const QDateTime& t);

// The times the chart of an anchor shows: its day, its two weeks, its month, its year.
TShownSpan PeriodSpan(TPeriod period, const QDateTime& anchor);

// The table whose latest row is the summary panel's latest stored period.
TStoreTable PeriodTable(TPeriod period);

// The days of the stored period (a day, a Sunday-to-Saturday week, a month, a year)
// that starts at periodStart.
int DaysInPeriod(TPeriod period, const QDateTime& periodStart);

} // namespace korvex
