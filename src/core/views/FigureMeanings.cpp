#include "core/views/FigureMeanings.h"
#include "core/common/Settings.h"
#include "core/views/PanelText.h"
#include <array>

namespace korvex {

namespace {

struct TFigureRow {
    TFigure Figure;
    TMeaning Meaning;     // on the total's screen
    bool FollowsTheMeter; // a meter's own figure takes the meter's flow
};

constexpr TFlow Load = TFlow::Load;
constexpr TFlow Generation = TFlow::Generation;
constexpr TFlow Net = TFlow::Net;
constexpr TQuantity Power = TQuantity::Power;
constexpr TQuantity Energy = TQuantity::Energy;
constexpr TQuantity Cost = TQuantity::Cost;
constexpr TQuantity Carbon = TQuantity::Carbon;

// The house's power, energy, cost and footprint are its load meters'; the energy chart's
// total and the saving guide are the gateway's net, as their bars are.
constexpr std::array<TFigureRow, 18> Table{{
    {TFigure::MainPower, {Load, Power}, true},
    {TFigure::PowerNowPower, {Load, Power}, true},
    {TFigure::DayEnergy, {Load, Energy}, false},
    {TFigure::DailyAverage, {Load, Energy}, false},
    {TFigure::PowerNowFooterLoad, {Load, Energy}, true},
    {TFigure::PowerNowFooterGeneration, {Generation, Energy}, false},
    {TFigure::EnergyFooter, {Net, Energy}, true},
    {TFigure::TemperatureFooter, {Load, Energy}, false},
    {TFigure::CostPanelCost, {Load, Cost}, false},
    {TFigure::CostPanelEnergy, {Load, Energy}, false},
    {TFigure::CostTotalLoad, {Load, Cost}, false},
    {TFigure::CostTotalGeneration, {Generation, Cost}, false},
    {TFigure::CostTotalNet, {Net, Cost}, false},
    {TFigure::CarbonPanelFootprint, {Load, Carbon}, false},
    {TFigure::CarbonPanelEnergy, {Load, Energy}, false},
    {TFigure::CarbonPanelAverage, {Load, Carbon}, false},
    {TFigure::GuideEnergy, {Net, Energy}, false},
    {TFigure::EnergyComparison, {Net, Energy}, true},
}};

} // namespace

TMeaning MeaningOf(TFigure figure, TChannel channel)
{
    for (const TFigureRow& row : Table) {
        if (row.Figure != figure)
            continue;
        TMeaning meaning = row.Meaning;
        if (row.FollowsTheMeter && channel != TChannel::Total)
            meaning.Flow = channel == TChannel::GenerationMeter ? Generation : Load;
        return meaning;
    }
    return {};
}

TChannel ChannelOf(const QString& gatewayId, const QString& meter)
{
    if (meter.isEmpty())
        return TChannel::Total;
    return MeterElectricType(gatewayId, meter.toInt()) == 1 ? TChannel::LoadMeter : TChannel::GenerationMeter;
}

TFigureWords LoadFigureWords()
{
    TFigureWords words;
    const auto read = [&words](const char* key, QString TFigureWords::*text) {
        words.*text = ReadResourceText(QStringLiteral("Figures"), QString::fromLatin1(key), words.*text);
    };
    read("Used", &TFigureWords::Used);
    read("Generated", &TFigureWords::Generated);
    read("FromTheGrid", &TFigureWords::FromTheGrid);
    read("NoData", &TFigureWords::NoData);
    read("OnlyHourTotal", &TFigureWords::OnlyHourTotal);
    read("OnlyDayTotal", &TFigureWords::OnlyDayTotal);
    read("OnlyMonthTotal", &TFigureWords::OnlyMonthTotal);
    read("OnlyYearTotal", &TFigureWords::OnlyYearTotal);
    return words;
}

QString FlowWord(TFlow flow, const TFigureWords& words)
{
    switch (flow) {
    case TFlow::Load:
        return words.Used;
    case TFlow::Generation:
        return words.Generated;
    case TFlow::Net:
        break;
    }
    return words.FromTheGrid;
}

QString UnitAndFlow(const QString& unit, TFlow flow, const TFigureWords& words)
{
    return unit + u' ' + FlowWord(flow, words);
}

QString PeriodFigureWithFlow(const std::optional<double>& value, bool stored, int decimals, const QString& unit,
                             TFlow flow, const TFigureWords& words)
{
    if (!stored)
        return words.NoData;
    return FigureText(RoundedFigure(value, decimals)) + u' ' + UnitAndFlow(unit, flow, words);
}

QString EmptyWindowNote(TKeptPeriod period, const QString& keptTotal, const TFigureWords& words)
{
    if (keptTotal.isEmpty())
        return words.NoData;
    switch (period) {
    case TKeptPeriod::Hour:
        return words.OnlyHourTotal.arg(keptTotal);
    case TKeptPeriod::Day:
        return words.OnlyDayTotal.arg(keptTotal);
    case TKeptPeriod::Month:
        return words.OnlyMonthTotal.arg(keptTotal);
    case TKeptPeriod::Year:
        break;
    }
    return words.OnlyYearTotal.arg(keptTotal);
}

} // namespace korvex
