/*
 * Turns always-on loads and solar flows into the finished strings of the guide and of the energy
 * panel. The functions that take a gateway id gather the figures and hand them to the ones that
 * only format, so the wording can be changed without touching the queries. A figure that is not
 * known is written as NoFigure, which keeps it apart from a measured 0.
 */
#include "core/insights/GuideInsights.h"
#include "core/common/Clock.h"
#include "core/common/SettingKeys.h"
#include "core/common/Settings.h"
#include "core/store/PeriodQueries.h"
#include "core/views/PanelText.h"
#include "core/views/ViewTimes.h"
#include <cmath>

namespace korvex {

namespace {

// 8760 hours, a leap day not counted: a load of 0.1 kW makes 876 kWh a year.
constexpr double HoursOfAYear = 365 * 24;

// The guide's ranges are months; the energy screen's windows may be an hour.
QString Kwh(double kwh, int decimals = 1)
{
    return QString::number(kwh, 'f', decimals) + QStringLiteral(" kWh");
}

QString Percent(const std::optional<double>& percent)
{
    return percent ? QString::number(*percent, 'f', 0) + QStringLiteral(" %") : NoFigure;
}

QString MonthName(const QString& month)
{
    static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Reads the two characters from index 5, so 2024-03 gives Mar. A text without a number from 1
    // to 12 there is returned unchanged.
    const int m = month.mid(5, 2).toInt();
    return m >= 1 && m <= 12 ? QString::fromLatin1(names[m - 1]) : month;
}

} // namespace

TGuideAlwaysOn GuideAlwaysOnLine(const QString& meterName, const TAlwaysOn& now, const QList<TMonthAlwaysOn>& months,
                                 double yearlyCost, const QString& currencySign)
{
    TGuideAlwaysOn line{meterName, NoFigure, NoFigure, NoFigure, QString()};
    if (now.Power) {
        line.Power = QString::number(std::round(*now.Power * 1000.0), 'f', 0) + QStringLiteral(" W");
        line.YearEnergy = QString::number(std::round(*now.Power * HoursOfAYear), 'f', 0) + QStringLiteral(" kWh");
        // A cost that is not finite leaves only YearCost without a figure; power and energy are
        // still shown.
        if (std::isfinite(yearlyCost))
            line.YearCost = QString::number(yearlyCost, 'f', 2) + u' ' + currencySign;
    }
    QStringList trend;
    for (const TMonthAlwaysOn& m : months)
        trend << MonthName(m.Month) + u' '
                     + (m.Power ? QString::number(std::round(*m.Power * 1000.0), 'f', 0) : NoFigure);
    // The unit stands once, after the last month, as in Jan 120 · Feb 118 W, and is left out when
    // there are no months.
    line.Trend = trend.isEmpty() ? NoFigure : trend.join(QStringLiteral(" \u00B7 ")) + QStringLiteral(" W");
    return line;
}

QList<TGuideAlwaysOn> GuideAlwaysOn(const QString& gatewayId, const TTariff& tariff, const QString& currencySign)
{
    QList<TGuideAlwaysOn> lines;
    for (int n = 1; n <= MeterCount(gatewayId); ++n) {
        if (MeterElectricType(gatewayId, n) != 1)
            continue; // what generates has no always-on load
        const QString meter = QString::number(n);
        const TAlwaysOn now = AlwaysOnNow(gatewayId, meter);
        QList<TMonthAlwaysOn> months;
        // The trend ends with the month of the load's own last time, not with today's, and stays
        // empty when that time is missing or cannot be read. Going back one month less than the
        // trend's length counts the last month in: three months up to May start in March.
        if (const std::optional<QDateTime> last = now.To.isEmpty() ? std::nullopt : StoredTime(now.To)) {
            const QDateTime month = MakeDateTime(last->date().year(), last->date().month(), 1);
            months = AlwaysOnByMonth(gatewayId, meter, month.addMonths(1 - AlwaysOnTrendMonths), month);
        }
        // The 0.0 for an unknown load does not reach the guide, since GuideAlwaysOnLine writes a
        // cost only when Power is known.
        const double cost = now.Power ? AlwaysOnYearlyCost(*now.Power, tariff, gatewayId, meter) : 0.0;
        const QString name = QStringLiteral("Met%1").arg(n);
        const QString description = settings::MetDescription(gatewayId, n).read().trimmed();
        // Meter 3 described as Kitchen becomes Met3 Kitchen; an empty description, or one that
        // only repeats the name, leaves Met3.
        lines << GuideAlwaysOnLine(description.isEmpty() || description == name ? name : name + u' ' + description, now,
                                   months, cost, currencySign);
    }
    return lines;
}

TGuideSolar GuideSolarText(const TSelfConsumption& solar)
{
    TGuideSolar out{NoFigure, NoFigure, NoFigure, NoFigure, QString()};
    // Done before the return below, so the remark on the known share is there even without flows.
    // The share is rounded down, so 89.9 reads 89.
    if (!solar.enoughKnown())
        out.Known = QStringLiteral("only %1 % of the range's minutes known")
                        .arg(QString::number(std::floor(solar.knownShare() * 100.0), 'f', 0));
    if (!solar.Flows)
        return out;
    const GridFlows& f = *solar.Flows;
    out.SelfConsumed = QStringLiteral("%1 (%2 of %3 generated)")
                           .arg(Kwh(f.selfConsumed()), Percent(f.selfConsumptionPercent()), Kwh(f.Generated));
    out.SelfSufficiency =
        QStringLiteral("%1 of the house's %2").arg(Percent(f.selfSufficiencyPercent()), Kwh(f.HouseLoad));
    out.Imported = Kwh(f.Imported);
    out.Exported = Kwh(f.Exported);
    return out;
}

std::optional<TGuideSolar> GuideSolar(const QString& gatewayId, const QDate& from, const QDate& to)
{
    if (!HasGenerationMeter(gatewayId))
        return std::nullopt;
    const QDateTime first = MakeDateTime(from.year(), from.month(), from.day());
    // The day in to is included, so the end is the midnight after it: 1 to 31 March runs up to 1
    // April 00:00.
    const QDateTime end = MakeDateTime(to.year(), to.month(), to.day()).addDays(1);
    // An empty or reversed range still gives a text, that of a default TSelfConsumption; an empty
    // optional is kept for a gateway without a generation meter.
    if (!(first < end))
        return GuideSolarText(TSelfConsumption{});
    return GuideSolarText(SelfConsumptionBetween(gatewayId, first, end));
}

QStringList SolarPanelLines(const TSelfConsumption& solar)
{
    QStringList lines;
    // Either branch gives three lines; a fourth follows only when too little of the time is known.
    if (solar.Flows) {
        const GridFlows& f = *solar.Flows;
        lines << QStringLiteral("At home %1, %2 of %3")
                     .arg(Kwh(f.selfConsumed(), 2), Percent(f.selfConsumptionPercent()), Kwh(f.Generated, 2))
              << QStringLiteral("Self-sufficiency ") + Percent(f.selfSufficiencyPercent())
              << QStringLiteral("Grid %1 in, %2 out").arg(Kwh(f.Imported, 2), Kwh(f.Exported, 2));
    } else {
        lines << QStringLiteral("At home ") + NoFigure << QStringLiteral("Self-sufficiency ") + NoFigure
              << QStringLiteral("Grid ") + NoFigure;
    }
    if (!solar.enoughKnown())
        lines << QStringLiteral("only %1 % of the minutes known")
                     .arg(QString::number(std::floor(solar.knownShare() * 100.0), 'f', 0));
    return lines;
}

QStringList SolarPanelLines(const QString& gatewayId, const TShownSpan& window)
{
    if (!HasGenerationMeter(gatewayId))
        return {};
    QDateTime end = window.End;
    // Time after the newest stored minute would count as unknown and lower the share, so the
    // window is cut there: with 14:29 as the newest, today's window ends at 14:30. A window that
    // starts after it gets the lines without figures.
    if (const std::optional<QDateTime> newest = NewestStoredMinute(gatewayId))
        end = std::min(end, newest->addSecs(60));
    if (!(window.First < end))
        return SolarPanelLines(TSelfConsumption{});
    return SolarPanelLines(SelfConsumptionBetween(gatewayId, window.First, end));
}

} // namespace korvex
