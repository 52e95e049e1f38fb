#include "core/forward/LineProtocol.h"
#include <gtest/gtest.h>
#include <limits>

namespace korvex {
namespace {

using enum TStoreTable;

ForwardRow MinuteRow()
{
    ForwardRow r;
    r.Table = MinuteData;
    r.Meter = QStringLiteral("2");
    r.Type = -1;
    r.UtcSeconds = 1797759000;
    r.Power = 0.1;
    r.SumEnergy = 1234.5;
    r.Energy = 1e-7;
    r.Temperature = -2.5;
    r.Cost = 0.0;
    return r;
}

TEST(LineProtocolTest, EveryKnownFigureIsAFieldOfItsMeasurementWithTheRowsTagsAndSeconds)
{
    QByteArray out = "before\n";
    EXPECT_EQ(LineWriter().append(out, QStringLiteral("00000001"), MinuteRow()), 4);
    EXPECT_EQ(out, "before\n"
                   "korvex_power,gateway=00000001,meter=2,table=minute,type=-1 value=0.1 1797759000\n"
                   "korvex_energy,gateway=00000001,meter=2,table=minute,type=-1 value=1e-07,reading=1234.5 1797759000\n"
                   "korvex_cost,gateway=00000001,meter=2,table=minute,type=-1 value=0 1797759000\n"
                   "korvex_temperature,gateway=00000001,meter=2,table=minute,type=-1 value=-2.5 1797759000\n");
}

TEST(LineProtocolTest, OneWriterGivesEachRowItsOwnTagsWhateverCameBefore)
{
    ForwardRow r;
    r.Table = HourData;
    r.Meter = QStringLiteral("1");
    r.Type = 1;
    r.UtcSeconds = 10;
    r.Power = 1.0;
    LineWriter writer;
    QByteArray out;
    const auto add = [&](const char* gateway, const char* meter, TStoreTable table, qint32 type) {
        r.Meter = QString::fromLatin1(meter);
        r.Table = table;
        r.Type = type;
        writer.append(out, QString::fromLatin1(gateway), r);
    };
    add("g1", "1", HourData, 1);
    add("g1", "1", HourData, 1);
    add("g1", "2", HourData, 1);
    add("g1", "2", DayData, 1);
    add("g1", "2", DayData, -1);
    add("g2", "2", DayData, -1);
    EXPECT_EQ(out, "korvex_power,gateway=g1,meter=1,table=hour,type=1 value=1 10\n"
                   "korvex_power,gateway=g1,meter=1,table=hour,type=1 value=1 10\n"
                   "korvex_power,gateway=g1,meter=2,table=hour,type=1 value=1 10\n"
                   "korvex_power,gateway=g1,meter=2,table=day,type=1 value=1 10\n"
                   "korvex_power,gateway=g1,meter=2,table=day,type=-1 value=1 10\n"
                   "korvex_power,gateway=g2,meter=2,table=day,type=-1 value=1 10\n");
}

TEST(LineProtocolTest, AnUnknownFigureIsLeftOutNeverSentAsZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        ForwardRow row;
        int points;
        QByteArray lines;
    };
    ForwardRow noEnergy = MinuteRow();
    noEnergy.Energy.reset();
    noEnergy.Power = nan;
    noEnergy.Temperature.reset();
    noEnergy.Cost = inf;
    ForwardRow nothing = noEnergy;
    nothing.SumEnergy.reset();
    ForwardRow seconds = MinuteRow();
    seconds.Table = SecondData;
    seconds.Cost = 0.0;
    seconds.Temperature.reset();
    const Case cases[] = {
        {"a reading without its period's energy", noEnergy, 1,
         "korvex_energy,gateway=g,meter=2,table=minute,type=-1 reading=1234.5 1797759000\n"},
        {"no figure at all", nothing, 0, ""},
        {"a seconds row: never priced", seconds, 2,
         "korvex_power,gateway=g,meter=2,table=second,type=-1 value=0.1 1797759000\n"
         "korvex_energy,gateway=g,meter=2,table=second,type=-1 value=1e-07,reading=1234.5 1797759000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray out;
        EXPECT_EQ(LineWriter().append(out, QStringLiteral("g"), c.row), c.points);
        EXPECT_EQ(out, c.lines);
    }
}

TEST(LineProtocolTest, TagValuesEscapeWhatWouldEndThemAndEveryTableHasItsTag)
{
    ForwardRow r;
    r.Meter = QStringLiteral("1");
    r.Type = 1;
    r.UtcSeconds = 946684799;
    r.Power = 2.0;
    QByteArray out;
    LineWriter().append(out, QStringLiteral("a b,c=d"), r);
    EXPECT_EQ(out, "korvex_power,gateway=a\\ b\\,c\\=d,meter=1,table=second,type=1 value=2 946684799\n");

    const std::pair<TStoreTable, const char*> tags[] = {{SecondData, "second"}, {MinuteData, "minute"},
                                                        {HourData, "hour"},     {DayData, "day"},
                                                        {MonthData, "month"},   {YearData, "year"}};
    for (const auto& [table, tag] : tags) {
        EXPECT_STREQ(TableTag(table), tag);
        EXPECT_TRUE(IsForwardedTable(table));
    }
    EXPECT_FALSE(IsForwardedTable(WeekData));
}

} // namespace
} // namespace korvex
