#pragma once
#include <QString>
#include <optional>

namespace korvex {

// The label table: what every panel and footer figure of the view screens adds up, and
// the word beside it that says so. The screens take the meaning of their figures from
// here, so that one word never stands for two sums.

// Whose figure it is: the load meters' (what the house used), the generation meters'
// (what they generated), or all meters netted, load less generation (what the house took
// from the grid; below 0, what it gave to it).
enum class TFlow { Load, Generation, Net };
enum class TQuantity { Power, Energy, Cost, Carbon };

struct TMeaning {
    TFlow Flow = TFlow::Load;
    TQuantity Quantity = TQuantity::Energy;
    bool operator==(const TMeaning&) const = default;
};

// Every panel and footer figure, screen by screen.
enum class TFigure {
    MainPower,                // a power button of the main screen
    PowerNowPower,            // power now's big figure
    DayEnergy,                // the energy of the day shown on power now, energy and temperature
    DailyAverage,             // the average day's energy beside it on power now and energy
    PowerNowFooterLoad,       // power now's two-day footer: each day's first line
    PowerNowFooterGeneration, // and its second line (the total's generation)
    EnergyFooter,             // the energy screen's two-day footer
    TemperatureFooter,        // the temperature screen's
    CostPanelCost,            // HOUSE COST
    CostPanelEnergy,
    CostTotalLoad, // the three totals under a cost chart
    CostTotalGeneration,
    CostTotalNet,
    CarbonPanelFootprint,
    CarbonPanelEnergy,
    CarbonPanelAverage,
    GuideEnergy,      // every figure of the saving guide
    EnergyComparison, // the difference of a compared energy chart, as its bars add up
};

// What a screen shows: the gateway's total, or one meter of either kind.
enum class TChannel { Total, LoadMeter, GenerationMeter };

// The meaning of a figure on a screen that shows the channel. The figures of one meter
// (the main screen's meter buttons, power now's big figure and the footers of a meter's
// chart) take the meter's kind; the others keep their flow whatever the channel.
TMeaning MeaningOf(TFigure figure, TChannel channel = TChannel::Total);

// The channel of a meter number text of the gateway (empty: the total): a meter whose
// electric type is not 1 generates.
TChannel ChannelOf(const QString& gatewayId, const QString& meter);

// The words beside a figure (resource.ini [Figures]).
struct TFigureWords {
    QString Used = QStringLiteral("used");
    QString Generated = QStringLiteral("generated");
    QString FromTheGrid = QStringLiteral("from the grid");
    QString NoData = QStringLiteral("no data"); // a period nothing was stored for
    // A chart window without its own rows, whose period's row the gateway kept (%1: the figure).
    QString OnlyHourTotal = QStringLiteral("The gateway kept only the hour's total: %1");
    QString OnlyDayTotal = QStringLiteral("The gateway kept only the day's total: %1");
    QString OnlyMonthTotal = QStringLiteral("The gateway kept only the month's total: %1");
    QString OnlyYearTotal = QStringLiteral("The gateway kept only the year's total: %1");
};
TFigureWords LoadFigureWords();
QString FlowWord(TFlow flow, const TFigureWords& words);
// A unit and the flow word after it: "kWh used", "kW generated", "kWh from the grid".
QString UnitAndFlow(const QString& unit, TFlow flow, const TFigureWords& words);

// A figure of a period with its unit and flow word, "20.525 kWh used", rounded to
// decimals (ties to even); "no data" for a period nothing was stored for, NoFigure in
// place of the figure when nobody measured it.
QString PeriodFigureWithFlow(const std::optional<double>& value, bool stored, int decimals, const QString& unit,
                             TFlow flow, const TFigureWords& words);

// The periods a chart window can be the finer rows of.
enum class TKeptPeriod { Hour, Day, Month, Year };
// What a chart window without a row of its own says over its plot: the total of its
// period where the gateway kept only that ("The gateway kept only the month's total: 567
// kWh from the grid"), else "no data". keptTotal: that total's text, or empty.
QString EmptyWindowNote(TKeptPeriod period, const QString& keptTotal, const TFigureWords& words);

} // namespace korvex
