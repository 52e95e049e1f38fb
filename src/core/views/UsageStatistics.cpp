#include "core/views/UsageStatistics.h"
#include "core/common/Calendar.h"
#include "core/common/Clock.h"
#include "core/common/TextUtils.h"

namespace korvex {

namespace {

struct TExtremes {
    double Highest = 0.0;
    double Lowest = 0.0;
    int HighestRow = -1;
    int LowestRow = -1;
};

// Only a strictly greater or smaller row replaces the one found, so the earliest wins.
TExtremes ExtremesOf(const QList<TCollectData>& rows)
{
    TExtremes e;
    for (int i = 0; i < rows.size(); ++i) {
        const double energy = rows[i].Energy;
        if (i == 0 || energy > e.Highest) {
            e.Highest = energy;
            e.HighestRow = i;
        }
        if (i == 0 || energy < e.Lowest) {
            e.Lowest = energy;
            e.LowestRow = i;
        }
    }
    return e;
}

QDate DateOf(const TCollectData& row)
{
    return TextToDateTime(row.CollectTime).date();
}

QDateTime StartOf(const QDate& date)
{
    return MakeDateTime(date.year(), date.month(), date.day());
}

} // namespace

TUsageFigures UsageStatistics(const TUsageSummary& summary, const QDate& today)
{
    TUsageFigures f;
    const TExtremes days = ExtremesOf(summary.Days);
    f.HighestDay = days.Highest;
    f.LowestDay = days.Lowest;
    f.HighestDayDate = days.HighestRow < 0 ? today : DateOf(summary.Days[days.HighestRow]);
    f.LowestDayDate = days.LowestRow < 0 ? today : DateOf(summary.Days[days.LowestRow]);
    if (!summary.Days.isEmpty()) {
        double sum = 0.0;
        for (const TCollectData& day : summary.Days)
            sum += day.Energy;
        f.AverageDaily = RoundHalfEven(sum / static_cast<double>(summary.Days.size()), 2);
    }
    const TExtremes weeks = ExtremesOf(summary.Weeks);
    f.HighestWeek = weeks.Highest;
    f.LowestWeek = weeks.Lowest;
    const TExtremes months = ExtremesOf(summary.Months);
    f.HighestMonth = months.Highest;
    f.LowestMonth = months.Lowest;
    return f;
}

TSavingGuide SavingGuide(const TUsageFigures& f)
{
    const QString date = QStringLiteral("yyyy-MM-dd");
    return {FormatDecimal(f.AverageDaily), FormatDecimal(f.HighestDay),     FormatDecimal(f.HighestWeek),
            FormatDecimal(f.HighestMonth), FormatDecimal(f.LowestDay),      FormatDecimal(f.LowestWeek),
            FormatDecimal(f.LowestMonth),  f.HighestDayDate.toString(date), f.LowestDayDate.toString(date)};
}

TSavingGuide BuildSavingGuide(const QString& gatewayId, const QDate& from, const QDate& to, const QDate& today)
{
    return SavingGuide(UsageStatistics(UsageSummary(gatewayId, QString(), StartOf(from), StartOf(to)), today));
}

} // namespace korvex
