#include "ui/settings/TariffDial.h"
#include "core/common/Clock.h"
#include "core/tariff/TariffRules.h"
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvex {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
const QColor kOutline(1, 1, 1);
const QColor kSilver(192, 192, 192);
const QColor kRed(255, 0, 0);

QRectF Inset(const QImage& surface, double by)
{
    return QRectF(0, 0, surface.width(), surface.height()).adjusted(by, by, -by, -by);
}

void Disk(QPainter& painter, const QRectF& rect, const QColor& fill, const QColor& outline)
{
    painter.setPen(QPen(outline, 1));
    painter.setBrush(fill);
    painter.drawEllipse(rect.adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace

QColor RateQColor(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

quint32 RateColorValue(const QColor& color)
{
    return quint32(color.red()) | quint32(color.green()) << 8 | quint32(color.blue()) << 16;
}

namespace {

double AngleOfMinute(int minuteOfDay)
{
    return 180.0 - minuteOfDay / 4.0;
}

} // namespace

double DialAngle(const QDateTime& t)
{
    return AngleOfMinute(MinuteOfDay(t));
}

void DrawDial(QImage& surface, const TTariffPrices& tariff)
{
    surface.fill(Qt::transparent);
    QPainter painter(&surface);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(surface.width() / 2.0, surface.height() / 2.0);
    const double radius = std::round(surface.width() / 2.0);
    const QRectF whole = Inset(surface, 0);

    // The ring takes the base rate's colour; every further rate in use, its slice.
    Disk(painter, whole, RateQColor(tariff.Rates[0].Color), QColor(0, 0, 0));
    const int rates = std::clamp(int(tariff.RateCount), 1, int(tariff.Rates.size()));
    painter.setPen(Qt::NoPen);
    for (int k = 1; k < rates; ++k) {
        const TTariffRateRecord& rate = tariff.Rates[size_t(k)];
        const double from = DialAngle(rate.StartTime);
        const double to = AngleOfMinute(SliceEndMinute(rate.StartTime, rate.EndTime)); // −180° at 24:00
        if (to >= from)
            continue; // covers nothing
        painter.setBrush(RateQColor(rate.Color));
        // Qt counts from three o'clock counterclockwise; the dial's angle 90° is three o'clock.
        painter.drawPie(whole.adjusted(1, 1, -1, -1), int(std::lround((to - 90.0) * 16)),
                        int(std::lround((from - to) * 16)));
    }

    // Crisp one-pixel ticks.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(kOutline, 1));
    for (int tick = 0; tick < 24; ++tick) {
        const double angle = (180.0 - 15.0 * tick) * kDegree;
        painter.drawLine(centre, centre + QPointF(radius * std::sin(angle), radius * std::cos(angle)));
    }

    painter.setRenderHint(QPainter::Antialiasing);
    Disk(painter, Inset(surface, 15), kSilver, kOutline);
    Disk(painter, Inset(surface, 35), kRed, kOutline);
    Disk(painter, Inset(surface, 50), kSilver, kOutline);
}

std::optional<int> DialMinute(QPoint at, QSize surface)
{
    const double dx = at.x() - surface.width() / 2;
    const double dy = at.y() - surface.height() / 2;
    const double distance = std::hypot(dx, dy);
    if (distance == 0 || distance > std::round(surface.width() / 2.0))
        return std::nullopt;
    double clockwise = std::atan2(dx, -dy) / kDegree; // from the top
    if (clockwise < 0)
        clockwise += 360;
    // Four minutes a degree; the nudge keeps a press on a whole minute's line in it.
    return int(std::floor(clockwise * 4 + 1e-9)) % (24 * 60);
}

int DialRateAt(const TTariffPrices& tariff, int minute)
{
    const QDateTime t = MakeDateTime(2000, 1, 1, minute / 60, minute % 60);
    const int rates = std::clamp(int(tariff.RateCount), 1, int(tariff.Rates.size()));
    for (int k = 1; k < rates; ++k) {
        const TTariffRateRecord& rate = tariff.Rates[size_t(k)];
        if (TimeInSlice(t, rate.StartTime, rate.EndTime))
            return k + 1;
    }
    return 1;
}

} // namespace korvex
