#include "core/views/CostPanel.h"
#include "core/views/PanelFigures.h"
#include "core/views/PanelText.h"

namespace korvex {

TCostPanel CostPanel(TPeriod period, const std::optional<double>& cost, const std::optional<double>& energy)
{
    const int width = period == TPeriod::Day ? 7 : 9;
    return {FigureText(cost, width), FigureText(energy, width)};
}

TCostPanel BuildCostPanel(const QString& gatewayId, TPeriod period)
{
    const TStoreTable table = PeriodTable(period);
    // What the house paid is the load's cost; the generation meters' cost is what their
    // feed-in earned.
    const std::optional<TCollectData> load = LatestOfLoad(table, gatewayId);
    const std::optional<double> cost = FigureOf(load, &TCollectData::Cost);
    if (period == TPeriod::Day)
        return CostPanel(period, cost, FigureOf(load, &TCollectData::Energy));
    return CostPanel(period, cost, FigureOf(LatestOfAll(table, gatewayId), &TCollectData::Energy));
}

QString CurrencyPicture(const QString& currencyUnit)
{
    if (currencyUnit.isEmpty())
        return {};
    for (const QChar c : currencyUnit)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_' && c != u'-')
            return {};
    return currencyUnit + QStringLiteral(".bmp");
}

} // namespace korvex
