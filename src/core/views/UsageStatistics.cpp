#include "core/views/UsageStatistics.h"
#include "core/common/Clock.h"
#include "core/common/TextUtils.h"
#include "core/views/PanelText.h"
#include "core/views/ViewTimes.h"

namespace korvex {

namespace {

// The row indexes let the caller find the dates of the extremes; -1 means the list was empty.
struct TExtremes {
    std::optional<double> Highest;
    std::optional<double> Lowest;
    int HighestRow = -1;
    int LowestRow = -1;
};

enum class TRowPeriod { Day, Week, Month };

// Whether a row's energy is a whole period's: measured, and its period over before the
// newest stored hour.
bool Counts(const TCollectData& row, TRowPeriod period, const std::optional<QDateTime>& newestHour)
{
    if (!row.Energy)
        return false;
    if (!newestHour)
        return true;
    const std::optional<QDateTime> start = StoredTime(row.CollectTime);
    if (!start)
        return false;
    const TStoreTable table = period == TRowPeriod::Day    ? TStoreTable::DayData
                              : period == TRowPeriod::Week ? TStoreTable::WeekData
                                                           : TStoreTable::MonthData;
    const QDateTime end = NextOf(table, *start);
    return !(*newestHour >= *start && *newestHour < end);
}

// A week is rolled up from its known days: one holding a day whose energy nobody
// measured (a first reading, the day after a gap) holds only part of the week.
bool HoldsAnUnknownDay(const TCollectData& week, const QList<TCollectData>& days)
{
    const std::optional<QDateTime> start = StoredTime(week.CollectTime);
    if (!start)
        return false;
    const QDateTime end = start->addDays(7);
    for (const TCollectData& day : days) {
        if (day.Energy)
            continue;
        const std::optional<QDateTime> t = StoredTime(day.CollectTime);
        if (t && *t >= *start && *t < end)
            return true;
    }
    return false;
}

// Only a strictly greater or smaller row replaces the one found, so the earliest wins; a
// row whose energy nobody measured, or whose period still runs, is none of them, nor a
// week holding an unknown day of `days`.
TExtremes ExtremesOf(const QList<TCollectData>& rows, TRowPeriod period, const std::optional<QDateTime>& newestHour,
                     const QList<TCollectData>& days = {})
{
    TExtremes e;
    for (int i = 0; i < rows.size(); ++i) {
        if (!Counts(rows[i], period, newestHour))
            continue;
        if (period == TRowPeriod::Week && HoldsAnUnknownDay(rows[i], days))
            continue;
        const double energy = *rows[i].Energy;
        if (!e.Highest || energy > *e.Highest) {
            e.Highest = energy;
            e.HighestRow = i;
        }
        if (!e.Lowest || energy < *e.Lowest) {
            e.Lowest = energy;
            e.LowestRow = i;
        }
    }
    return e;
}

// A row of -1 or an unreadable time gives an invalid date, which DateText turns into an empty
// text.
QDate DateOf(const QList<TCollectData>& rows, int row)
{
    if (row < 0)
        return {};
    const std::optional<QDateTime> t = StoredTime(rows[row].CollectTime);
    return t ? t->date() : QDate();
}

QDateTime StartOf(const QDate& date)
{
    return MakeDateTime(date.year(), date.month(), date.day());
}

QString DateText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

} // namespace

TUsageFigures UsageStatistics(const TUsageSummary& summary, const std::optional<QDateTime>& newestHour)
{
    TUsageFigures f;
    const TExtremes days = ExtremesOf(summary.Days, TRowPeriod::Day, newestHour);
    f.HighestDay = days.Highest;
    f.LowestDay = days.Lowest;
    f.HighestDayDate = DateOf(summary.Days, days.HighestRow);
    f.LowestDayDate = DateOf(summary.Days, days.LowestRow);
    double sum = 0.0;
    int known = 0;
    for (const TCollectData& day : summary.Days) {
        if (Counts(day, TRowPeriod::Day, newestHour)) {
            sum += *day.Energy;
            ++known;
        }
    }
    if (known > 0)
        f.AverageDaily = RoundHalfEven(sum / known, 2);
    const TExtremes weeks = ExtremesOf(summary.Weeks, TRowPeriod::Week, newestHour, summary.Days);
    f.HighestWeek = weeks.Highest;
    f.LowestWeek = weeks.Lowest;
    const TExtremes months = ExtremesOf(summary.Months, TRowPeriod::Month, newestHour);
    f.HighestMonth = months.Highest;
    f.LowestMonth = months.Lowest;
    return f;
}

TSavingGuide SavingGuide(const TUsageFigures& f)
{
    // The texts are matched by position, so their order here must follow that of TSavingGuide.
    return {FigureText(f.AverageDaily), FigureText(f.HighestDay),   FigureText(f.HighestWeek),
            FigureText(f.HighestMonth), FigureText(f.LowestDay),    FigureText(f.LowestWeek),
            FigureText(f.LowestMonth),  DateText(f.HighestDayDate), DateText(f.LowestDayDate)};
}

TSavingGuide BuildSavingGuide(const QString& gatewayId, const QDate& from, const QDate& to)
{
    return SavingGuide(
        UsageStatistics(UsageSummary(gatewayId, QString(), StartOf(from), StartOf(to)), NewestStoredHour(gatewayId)));
}

} // namespace korvex
