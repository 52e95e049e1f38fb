#include "core/views/CostPanel.h"
#include "core/store/PeriodQueries.h"
#include "core/views/PanelText.h"

namespace korvex {

TCostPanel CostPanel(TPeriod period, double cost, double energy)
{
    const int width = period == TPeriod::Day ? 7 : 9;
    return {PanelNumber(cost, width), PanelNumber(energy, width)};
}

TCostPanel BuildCostPanel(const QString& gatewayId, TPeriod period)
{
    const TStoreTable table = PeriodTable(period);
    // What the house paid is the load's cost; the generation meters' cost is what their
    // feed-in earned.
    TCollectData load;
    LatestTypedTotals(table, gatewayId, 1, load);
    if (period == TPeriod::Day)
        return CostPanel(period, load.Cost, load.Energy);
    return CostPanel(period, load.Cost, LatestRow(table, gatewayId, QString()).Energy);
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
