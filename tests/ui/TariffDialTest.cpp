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
TTariffPrices TwoRates()
{
    TTariffPrices e;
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

QImage Dial(const TTariffPrices& tariff)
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
        TTariffPrices e = TwoRates();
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
    TTariffPrices e = TwoRates();
    e.Rates[2].StartTime = At("22:00");
    e.Rates[2].EndTime = At("00:00"); // 24:00
    const QImage dial = Dial(e);
    // 22:00 is −150°, midnight ±180°.
    for (const double angle : {-152.5, -172.5, -178.0})
        EXPECT_EQ(Pixel(dial, angle, Ring), QColor(0, 0, 255)) << angle;
    for (const double angle : {-147.5, 177.0, 127.5})
        EXPECT_EQ(Pixel(dial, angle, Ring), QColor(0, 255, 0)) << angle;
}

TEST(TariffDial, APressNamesTheMinuteOfTheDayUnderIt)
{
    const QSize size(200, 200);
    const std::pair<QPoint, std::optional<int>> presses[] = {
        {{100, 10}, 0},   // straight up: midnight
        {{101, 10}, 2},   // 0.64° clockwise of it
        {{99, 10}, 1437}, // and anticlockwise: 23:57
        {{164, 36}, 180}, // 45°: 03:00
        {{190, 100}, 360},
        {{164, 164}, 540},
        {{100, 190}, 720},
        {{36, 164}, 900},
        {{10, 100}, 1080},
        {{36, 36}, 1260},
        {{100, 0}, 0},              // on the rim
        {{100, 100}, std::nullopt}, // the centre
        {{2, 2}, std::nullopt},     // a corner outside the dial
    };
    for (const auto& [at, minute] : presses)
        EXPECT_EQ(DialMinute(at, size), minute) << at.x() << "," << at.y();
}

TEST(TariffDial, TheRateAtAMinuteIsTheFirstWhoseSliceHoldsIt)
{
    TTariffPrices e = TwoRates(); // rate 2 from 07:00 to 09:00
    e.RateCount = 5;
    e.Rates[2].StartTime = At("17:30");
    e.Rates[2].EndTime = At("21:00");
    e.Rates[3].StartTime = At("08:00"); // overlaps rate 2 (a hand-edited file): rate 2 wins, as in pricing
    e.Rates[3].EndTime = At("10:00");
    e.Rates[4].StartTime = At("22:00"); // to the midnight that ends the day
    e.Rates[4].EndTime = At("00:00");
    e.Rates[5].StartTime = At("12:00"); // beyond the count
    e.Rates[5].EndTime = At("13:00");
    const std::pair<int, int> cases[] = {
        {6 * 60 + 59, 1}, {7 * 60, 2},       {8 * 60 + 30, 2},  {9 * 60, 4},       {9 * 60 + 59, 4},
        {10 * 60, 1},     {12 * 60 + 30, 1}, {17 * 60 + 29, 1}, {17 * 60 + 30, 3}, {20 * 60 + 59, 3},
        {21 * 60, 1},     {21 * 60 + 59, 1}, {22 * 60, 5},      {23 * 60 + 59, 5}, {0, 1}};
    for (const auto& [minute, rate] : cases)
        EXPECT_EQ(DialRateAt(e, minute), rate) << minute;
}

} // namespace
} // namespace korvex
