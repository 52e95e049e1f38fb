#include "ui/settings/TariffDial.h"
#include "core/common/Setting.h"
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace Qt::Literals::StringLiterals;

namespace korvex {
namespace {

QDateTime At(const char* hhmm)
{
    return ParseTimeOfDay(QString::fromLatin1(hhmm) + u":00"_s);
}

constexpr quint32 Green = 0x00FF00;
constexpr quint32 Red = 0x0000FF;
constexpr quint32 Blue = 0xFF0000;

// The saved tariff of the dial's worked example: the base rate green, rate 2 red from
// 07:00 to 09:00, rate 3 with an empty slice at midnight.
TEnvironment TwoRates()
{
    TEnvironment e;
    e.RateCount = 3;
    for (TTariffRateRecord& r : e.Rates) {
        r.Color = Green;
        r.StartTime = r.EndTime = At("00:00");
    }
    e.Rates[1].Color = Red;
    e.Rates[1].StartTime = At("07:00");
    e.Rates[1].EndTime = At("09:00");
    e.Rates[2].Color = Blue;
    return e;
}

QImage Dial(const TEnvironment& tariff)
{
    QImage surface(200, 200, QImage::Format_ARGB32_Premultiplied);
    DrawDial(surface, tariff);
    return surface;
}

// The colour at a dial angle (degrees) and distance from the centre, as the dial places points.
QColor Pixel(const QImage& dial, double angle, double distance)
{
    const double a = angle * std::numbers::pi / 180.0;
    return dial.pixelColor(100 + int(std::lround(distance * std::sin(a))),
                           100 + int(std::lround(distance * std::cos(a))));
}

// The middle of the ring, away from the hour ticks (which lie on multiples of 15°).
constexpr double Ring = 92;

TEST(TariffDial, DialAngleRunsClockwiseFromMidnightAtTheTop)
{
    const std::pair<const char*, double> cases[] = {{"00:00", 180}, {"06:00", 90},  {"07:00", 75},     {"09:00", 45},
                                                    {"12:00", 0},   {"18:00", -90}, {"23:59", -179.75}};
    for (const auto& [time, angle] : cases)
        EXPECT_DOUBLE_EQ(DialAngle(At(time)), angle) << time;
}

TEST(TariffDial, ARateSliceTakesItsColourOnTheRingAndTheRestTheBaseColour)
{
    const QImage dial = Dial(TwoRates());
    const QColor red(255, 0, 0), green(0, 255, 0), silver(192, 192, 192);
    // 07:00 – 09:00 lies between 75° and 45°, right of the centre and below it.
    for (const double angle : {72.5, 67.5, 52.5, 47.5})
        EXPECT_EQ(Pixel(dial, angle, Ring), red) << angle;
    for (const double angle : {172.5, 127.5, 82.5, 37.5, 7.5, -52.5, -172.5})
        EXPECT_EQ(Pixel(dial, angle, Ring), green) << angle;
    // Rate 3's empty slice at midnight leaves nothing: the top is the base colour.
    EXPECT_EQ(Pixel(dial, 177, Ring), green);
    EXPECT_EQ(Pixel(dial, -177, Ring), green);

    // The ticks cross the ring; inside it the silver band, the red band and the silver hub.
    EXPECT_EQ(Pixel(dial, 60, Ring).green(), 1);
    EXPECT_EQ(Pixel(dial, 67.5, 75), silver);
    EXPECT_EQ(Pixel(dial, 67.5, 57), red);
    EXPECT_EQ(Pixel(dial, 67.5, 25), silver);
    EXPECT_EQ(dial.pixelColor(100, 100), silver);
    // Outside the disk nothing is drawn.
    EXPECT_EQ(dial.pixelColor(2, 2).alpha(), 0);
}

TEST(TariffDial, OnlyRatesInUseWithASliceThatCoversTimeAreDrawn)
{
    const struct {
        const char* what;
        int rateCount;
        const char* start;
        const char* end;
        bool drawn;
    } cases[] = {
        {"a rate in use", 3, "13:00", "15:00", true},
        {"a rate above the count", 2, "13:00", "15:00", false},
        {"an empty slice off the hour", 3, "13:30", "13:30", false},
        {"an end before the start", 3, "15:00", "13:00", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TEnvironment e = TwoRates();
        e.RateCount = c.rateCount;
        e.Rates[2].StartTime = At(c.start);
        e.Rates[2].EndTime = At(c.end);
        const QImage dial = Dial(e);
        // 14:00 is −30°; 13:45 and 14:15 lie either side of that tick.
        for (const double angle : {-26.25, -33.75})
            EXPECT_EQ(Pixel(dial, angle, Ring), c.drawn ? QColor(0, 0, 255) : QColor(0, 255, 0)) << angle;
        // Nothing leaks round the ring.
        EXPECT_EQ(Pixel(dial, 127.5, Ring), QColor(0, 255, 0));
        EXPECT_EQ(Pixel(dial, 67.5, Ring), QColor(255, 0, 0));
    }
}

TEST(TariffDial, ASliceEndingAtMidnightReachesTheTop)
{
    TEnvironment e = TwoRates();
    e.Rates[2].StartTime = At("22:00");
    e.Rates[2].EndTime = At("00:00"); // 24:00
    const QImage dial = Dial(e);
    // 22:00 is −150°, midnight ±180°.
    for (const double angle : {-152.5, -172.5, -178.0})
        EXPECT_EQ(Pixel(dial, angle, Ring), QColor(0, 0, 255)) << angle;
    for (const double angle : {-147.5, 177.0, 127.5})
        EXPECT_EQ(Pixel(dial, angle, Ring), QColor(0, 255, 0)) << angle;
}

TEST(TariffDial, APressNamesTheHourWhoseSectorHoldsIt)
{
    const QSize size(200, 200);
    // The middle of every hour's sector, 90 pixels out.
    for (int hour = 0; hour < 24; ++hour) {
        const double a = (180.0 - (hour * 15 + 7.5)) * std::numbers::pi / 180.0;
        const QPoint at(100 + int(std::lround(90 * std::sin(a))), 100 + int(std::lround(90 * std::cos(a))));
        EXPECT_EQ(HourSection(at, size), hour) << at.x() << "," << at.y();
    }
    // On the boundaries: straight up is midnight's, the horizontals are 06:00's and 18:00's.
    const std::pair<QPoint, std::optional<int>> edges[] = {
        {{101, 10}, 0},
        {{100, 10}, 23},
        {{190, 100}, 6},
        {{10, 100}, 17},
        {{100, 190}, 12},
        {{101, 190}, 11},
        {{100, 100}, std::nullopt},
    };
    for (const auto& [at, hour] : edges)
        EXPECT_EQ(HourSection(at, size), hour) << at.x() << "," << at.y();
}

} // namespace
} // namespace korvex
