#include "core/views/CostPanel.h"
#include "core/common/Clock.h"
#include "core/views/PanelText.h"

namespace korvex {

TCostPanel CostPanel(TPeriod period, const TPeriodSum& load, const QString& noData)
{
    const int width = period == TPeriod::Day ? 7 : 9;
    const bool stored = load.Rows > 0;
    // Money to cents, as the totals under the chart round the same sums.
    return {QString(), PeriodFigureText(RoundedFigure(load.Cost, 2), stored, noData, width),
            PeriodFigureText(load.Energy, stored, noData, width), stored};
}

TPeriodSum LoadOfPeriod(const QString& gatewayId, TPeriod period, const QDateTime& t)
{
    const QDateTime start = PeriodStart(period, t);
    return SumOver(PeriodTable(period), gatewayId, TSumOf::OfType(1), start, start);
}

TCostPanel BuildCostPanel(const QString& gatewayId, TPeriod period, const QDateTime& anchor, const TPeriodTexts& texts)
{
    // What the house paid is the load's cost; the generation meters' cost is what their
    // feed-in earned, and the energy beside it is the load's too.
    TCostPanel panel = CostPanel(period, LoadOfPeriod(gatewayId, period, anchor), texts.Words.NoData);
    panel.Caption = PeriodCaption(period, PeriodStart(period, anchor), Now().date(), texts);
    return panel;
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
