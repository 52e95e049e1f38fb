// The saving guide's lines of the always-on load and of the solar.
#include "core/insights/GuideInsights.h"
#include <gtest/gtest.h>

namespace korvex {
namespace {

TEST(GuideInsights, AnAlwaysOnLineGivesTheWattsTheYearAndTheMonths)
{
    TAlwaysOn now;
    now.Power = 0.3;
    const QList<TMonthAlwaysOn> months = {{QStringLiteral("2011-01-01 00:00:00"), 0.31, 20},
                                          {QStringLiteral("2011-02-01 00:00:00"), std::nullopt, 3},
                                          {QStringLiteral("2011-03-01 00:00:00"), 0.2995, 15}};
    // 0.3 kW × 8760 h = 2628 kWh; its cost as the tariff gave it.
    const TGuideAlwaysOn line =
        GuideAlwaysOnLine(QStringLiteral("Met1 House"), now, months, 525.6, QStringLiteral("$"));
    EXPECT_EQ(line.Power, QStringLiteral("300 W"));
    EXPECT_EQ(line.YearEnergy, QStringLiteral("2628 kWh"));
    EXPECT_EQ(line.YearCost, QStringLiteral("525.60 $"));
    EXPECT_EQ(line.Trend,
              QStringLiteral("Jan 310 \u00B7 Feb \u2013 \u00B7 Mar 300 W")); // a month too little known is no 0

    const TGuideAlwaysOn unknown = GuideAlwaysOnLine(QStringLiteral("Met2"), TAlwaysOn{}, {}, 0.0, QStringLiteral("$"));
    EXPECT_EQ(unknown.Power, QStringLiteral("\u2013"));
    EXPECT_EQ(unknown.YearEnergy, QStringLiteral("\u2013"));
    EXPECT_EQ(unknown.YearCost, QStringLiteral("\u2013"));
    EXPECT_EQ(unknown.Trend, QStringLiteral("\u2013"));
}

TEST(GuideInsights, TheSolarSaysWhatTheHouseUsedAndHowMuchOfTheRangeIsKnown)
{
    GridFlows flows;
    flows.Imported = 177.8;
    flows.Exported = 69.4;
    flows.HouseLoad = 301.2;
    flows.Generated = 192.8;
    flows.Minutes = 900;
    // Used at home 192.8 − 69.4 = 123.4 kWh, 64.0 % of the generation; the house's own
    // share (301.2 − 177.8) / 301.2 = 41.0 %; 900 of 1000 minutes is enough.
    TGuideSolar solar = GuideSolarText({flows, 1000});
    EXPECT_EQ(solar.SelfConsumed, QStringLiteral("123.4 kWh (64 % of 192.8 kWh generated)"));
    EXPECT_EQ(solar.SelfSufficiency, QStringLiteral("41 % of the house's 301.2 kWh"));
    EXPECT_EQ(solar.Imported, QStringLiteral("177.8 kWh"));
    EXPECT_EQ(solar.Exported, QStringLiteral("69.4 kWh"));
    EXPECT_TRUE(solar.Known.isEmpty());

    flows.Minutes = 620;
    EXPECT_EQ(GuideSolarText({flows, 1000}).Known, QStringLiteral("only 62 % of the range's minutes known"));

    flows = GridFlows{};
    flows.Minutes = 60; // a night: no generation, no share of it
    flows.HouseLoad = 0.5;
    flows.Imported = 0.5;
    solar = GuideSolarText({flows, 60});
    EXPECT_EQ(solar.SelfConsumed, QStringLiteral("0.0 kWh (\u2013 of 0.0 kWh generated)"));
    EXPECT_EQ(solar.SelfSufficiency, QStringLiteral("0 % of the house's 0.5 kWh"));

    solar = GuideSolarText({std::nullopt, 1000});
    EXPECT_EQ(solar.SelfConsumed, QStringLiteral("\u2013"));
    EXPECT_EQ(solar.Known, QStringLiteral("only 0 % of the range's minutes known"));
}

} // namespace
} // namespace korvex
