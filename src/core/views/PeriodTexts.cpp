#include "core/views/PeriodTexts.h"
#include "core/common/Settings.h"
#include "core/common/TextUtils.h"
#include "core/views/PanelText.h"
#include <QLocale>

namespace korvex {

namespace {

struct TCaptionKey {
    const char16_t* key;
    const char16_t* cost;
    const char16_t* carbon;
};

TCaptionKey CaptionKey(TPeriod period)
{
    switch (period) {
    case TPeriod::Day:
        return {u"SoFarToday", u"SO FAR TODAY", u"SO FAR TODAY"};
    case TPeriod::Week:
        return {u"ThisWeek", u"This week", u"THIS WEEK"};
    case TPeriod::Month:
        return {u"ThisMonth", u"This month", u"THIS MONTH"};
    case TPeriod::Year:
        break;
    }
    return {u"ThisYear", u"This year", u"THIS YEAR"};
}

} // namespace

TPeriodTexts LoadPeriodTexts(TPeriod period, TMeasure measure)
{
    const bool cost = measure == TMeasure::Cost;
    const QString section = cost ? QStringLiteral("DayCostForm") : QStringLiteral("DayCarbonForm");
    const auto text = [&section](const QString& key, const QString& defaultValue) {
        return ReadResourceText(section, key, defaultValue);
    };
    TPeriodTexts texts;
    const TCaptionKey caption = CaptionKey(period);
    texts.PeriodCaption =
        text(QString::fromUtf16(caption.key), QString::fromUtf16(cost ? caption.cost : caption.carbon));
    texts.Measure = cost ? text(QStringLiteral("Cost"), QStringLiteral("Cost"))
                         : text(QStringLiteral("Carbon"), QStringLiteral("Carbon"));
    texts.Today = text(QStringLiteral("Today"), texts.Today);
    texts.Week = text(QStringLiteral("Week"), texts.Week);
    texts.Month = text(QStringLiteral("Month"), texts.Month);
    texts.Year = text(QStringLiteral("Year"), texts.Year);
    texts.WeekOf = text(QStringLiteral("WeekOf"), texts.WeekOf);
    texts.Words = LoadFigureWords();
    if (cost) {
        texts.HouseCost = text(QStringLiteral("HouseCost"), texts.HouseCost);
        texts.PowerKwh = text(QStringLiteral("PowerKwh"), texts.PowerKwh);
        texts.Load = text(QStringLiteral("Load"), CapitalizeFirst(texts.Words.Used));
        texts.Generation = text(QStringLiteral("generation"), texts.Generation);
        texts.Earned = text(QStringLiteral("Earned"), texts.Earned);
        texts.GridNet = text(QStringLiteral("GridNet"), CapitalizeFirst(texts.Words.FromTheGrid));
    } else {
        texts.Average = text(QStringLiteral("Average"), texts.Average);
        texts.FirstTip = text(QStringLiteral("HigherThanAverage"), texts.FirstTip);
        const QString arrow = QStringLiteral("EnergyNowForm");
        texts.HigherThanAverage = ReadResourceText(arrow, QStringLiteral("HigherThanAverage"), texts.HigherThanAverage);
        texts.LowerThanAverage = ReadResourceText(arrow, QStringLiteral("LowerThanAverage"), texts.LowerThanAverage);
    }
    return texts;
}

QString PeriodCaption(TPeriod period, const QDateTime& periodStart, const QDate& today, const TPeriodTexts& texts)
{
    const QDate start = periodStart.date();
    const QDate end = PeriodSpan(period, periodStart).End.date();
    if (today >= start && today < end)
        return texts.PeriodCaption;
    switch (period) {
    case TPeriod::Day:
        return DayCaption(start, today, texts.PeriodCaption);
    case TPeriod::Week:
        return (texts.WeekOf + u' ' + periodStart.toString(QStringLiteral("d-M-yyyy"))).toUpper();
    case TPeriod::Month:
        return (QLocale::c().monthName(start.month()) + u' ' + QString::number(start.year())).toUpper();
    case TPeriod::Year:
        break;
    }
    return QString::number(start.year());
}

} // namespace korvex
