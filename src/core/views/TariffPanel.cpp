#include "core/views/TariffPanel.h"
#include "core/common/TextUtils.h"
#include "core/tariff/TariffRules.h"

namespace korvex {

TTariffPanel BuildTariffPanel(const TTariff& tariff)
{
    const TTariffPrices& prices = tariff.newest().Prices;
    TTariffPanel panel;
    switch (prices.Mode) {
    case Tiered:
        for (int k = 0; k < TiersInUse(prices); ++k)
            panel.Items << TTariffItem{QStringLiteral("Rate%1").arg(k + 1),
                                       FormatDecimal(prices.TieredRates[static_cast<std::size_t>(k)]), std::nullopt};
        break;
    case TimeOfUse:
        for (int k = 0; k < RatesInUse(prices); ++k) {
            const TTariffRateRecord& rate = prices.Rates[static_cast<std::size_t>(k)];
            panel.Items << TTariffItem{rate.Name, FormatDecimal(rate.Cost), rate.Color};
        }
        break;
    default:
        panel.Items << TTariffItem{QStringLiteral("Simple rate"), FormatDecimal(prices.SimpleRate), std::nullopt};
        break;
    }
    return panel;
}

} // namespace korvex
