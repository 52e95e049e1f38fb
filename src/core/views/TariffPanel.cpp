#include "core/views/TariffPanel.h"
#include "core/common/Environment.h"
#include "core/common/TextUtils.h"
#include "core/tariff/TariffRules.h"

namespace korvex {

TTariffPanel BuildTariffPanel()
{
    TTariffPanel panel;
    switch (Environment.Tariff.newest().Prices.Mode) {
    case Tiered:
        for (int k = 0; k < TiersInUse(); ++k)
            panel.Items << TTariffItem{
                QStringLiteral("Rate%1").arg(k + 1),
                FormatDecimal(Environment.Tariff.newest().Prices.TieredRates[static_cast<std::size_t>(k)]),
                std::nullopt};
        break;
    case TimeOfUse:
        for (int k = 0; k < RatesInUse(); ++k) {
            const TTariffRateRecord& rate = Environment.Tariff.newest().Prices.Rates[static_cast<std::size_t>(k)];
            panel.Items << TTariffItem{rate.Name, FormatDecimal(rate.Cost), rate.Color};
        }
        break;
    default:
        panel.Items << TTariffItem{QStringLiteral("Simple rate"),
                                   FormatDecimal(Environment.Tariff.newest().Prices.SimpleRate), std::nullopt};
        break;
    }
    return panel;
}

} // namespace korvex
