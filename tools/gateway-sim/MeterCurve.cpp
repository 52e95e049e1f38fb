/*
 * Computes a meter's power and cumulative reading for a given instant from seeded noise and a
 * daily curve, so no samples are stored. Energy flows downwards: shapeAt feeds hourEnergy,
 * minuteEnergies shares that out, and powerAt and readingAt both work from those minutes, which
 * keeps them consistent. Day-start readings grow outwards from the origin day and are kept. The
 * const methods fill mutable caches, so one curve must not be used from two threads at once.
 */
#include "MeterCurve.h"
#include "SimCalendar.h"
#include <cmath>
#include <numbers>

namespace korvex::sim {
namespace {

constexpr double TwoPi = 2.0 * std::numbers::pi;
// 2000-06-21, near the summer solstice: the phase of the seasons.
constexpr qint64 SolsticeDay = 11129;

quint64 SplitMix(quint64 x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

double Season(qint64 t)
{ // 1 at midsummer, -1 at midwinter
    return std::cos(TwoPi * (double(t) / 86400.0 - double(SolsticeDay)) / 365.2425);
}

double HourOfDay(qint64 t)
{
    return double(t - FloorDiv(t, 86400) * 86400) / 3600.0;
}

// The distance goes the short way round the clock: hour 1 is 18 hours from centre 19 but counts as
// 6, so an evening bump carries on past midnight.
double Bump(double hour, double centre, double width)
{
    double d = std::fabs(hour - centre);
    d = std::min(d, 24.0 - d);
    return std::exp(-0.5 * (d / width) * (d / width));
}

} // namespace

double Noise(quint64 seed, quint64 stream, qint64 index)
{
    const quint64 h = SplitMix(SplitMix(seed ^ (stream * 0xD6E8FEB86659FD93ull)) ^ quint64(index));
    // The top 53 bits fit a double exactly. Divided by 2^52 they span 0 to just under 2, so the
    // result can be -1 but stays below 1.
    return double(h >> 11) / double(1ull << 52) - 1.0;
}

// Meters are 16 streams apart, which leaves room for the offsets 1 to 4 added below without
// reaching the next meter's streams.
MeterCurve::MeterCurve(quint64 seed, int meter, MeterKind kind, double scale, qint64 origin, double originReading)
    : m_seed(seed), m_stream(quint64(meter) * 16 + (kind == MeterKind::Generation ? 1 : 0)), m_kind(kind),
      m_scale(scale), m_originDay(FloorDiv(origin, 86400))
{
    // The reading is given at the origin instant; what is kept is the start of that day.
    m_dayStarts.push_back(0.0);
    // With the day start still 0, readingAt gives the energy since midnight: for a reading of 1000
    // and 5 kWh since midnight, 995 is kept.
    m_dayStarts.front() = originReading - readingAt(origin);
}

double MeterCurve::shapeAt(qint64 t) const
{
    const qint64 day = FloorDiv(t, 86400);
    const double hour = HourOfDay(t);
    if (m_kind == MeterKind::Load) {
        const double dayFactor = 1.0 + 0.12 * Noise(m_seed, m_stream + 1, day);
        const double p = 0.22 + 0.9 * Bump(hour, 7.25, 0.8) + 0.3 * Bump(hour, 12.5, 1.5) + 1.6 * Bump(hour, 19.0, 1.4);
        return m_scale * dayFactor * p;
    }
    const double season = Season(t);
    // Ranges from 4 in midwinter to 8 at midsummer, when the light lasts from 4:30 to 20:30.
    const double halfDay = 6.0 + 2.0 * season; // hours from noon to sunset
    const double offset = hour - 12.5;
    if (std::fabs(offset) >= halfDay)
        return 0.0;
    const double clouds = 0.45 + 0.55 * (Noise(m_seed, m_stream + 1, day) + 1.0) / 2.0;
    const double peak = 3.2 * (0.55 + 0.45 * season) * clouds;
    const double c = std::cos(std::numbers::pi / 2.0 * offset / halfDay);
    return m_scale * peak * c * c;
}

double MeterCurve::hourEnergy(qint64 hour) const
{
    const qint64 start = hour * 3600;
    double sum = 0;
    // Samples the middle of each quarter hour. The mean kW over one hour is also its energy in
    // kWh.
    for (int q = 0; q < 4; ++q)
        sum += shapeAt(start + 450 + q * 900);
    return sum / 4.0 * (1.0 + 0.08 * Noise(m_seed, m_stream + 2, hour));
}

const std::array<double, 24>& MeterCurve::dayHours(qint64 day) const
{
    if (m_cachedDay != day) {
        for (int h = 0; h < 24; ++h)
            m_cachedDayHours[h] = hourEnergy(day * 24 + h);
        m_cachedDay = day;
    }
    return m_cachedDayHours;
}

const std::array<double, 60>& MeterCurve::minuteEnergies(qint64 hour) const
{
    if (m_cachedHour != hour) {
        const double energy = hourEnergy(hour);
        std::array<double, 60> weights{};
        double total = 0;
        for (int j = 0; j < 60; ++j) {
            const double noise = 1.0 + 0.2 * Noise(m_seed, m_stream + 3, hour * 60 + j);
            weights[j] = shapeAt(hour * 3600 + j * 60 + 30) * noise;
            total += weights[j];
        }
        // Dividing by the total makes the minutes add up to the hour's energy whatever the noise.
        // In a generator's dark hours the total is 0, and the even split avoids 0/0.
        for (int j = 0; j < 60; ++j)
            m_cachedMinutes[j] = total > 0 ? energy * weights[j] / total : energy / 60.0;
        m_cachedHour = hour;
    }
    return m_cachedMinutes;
}

double MeterCurve::dayStartReading(qint64 day) const
{
    if (day >= m_originDay) {
        auto& starts = m_dayStarts;
        // Each pass adds the energy of the last day whose start is known. From origin day 100,
        // asking for day 102 adds day 100, then day 101, and returns starts[2].
        while (qint64(starts.size()) <= day - m_originDay) {
            const qint64 d = m_originDay + qint64(starts.size()) - 1;
            double sum = 0;
            for (double e : dayHours(d))
                sum += e;
            starts.push_back(starts.back() + sum);
        }
        return starts[day - m_originDay];
    }
    auto& before = m_dayStartsBefore;
    // Going back, a day's energy is subtracted from the start of the day after it: from origin day
    // 100, before[0] is the start of day 99 and before[1] that of day 98.
    while (qint64(before.size()) < m_originDay - day) {
        const qint64 d = m_originDay - qint64(before.size()) - 1;
        double sum = 0;
        for (double e : dayHours(d))
            sum += e;
        before.push_back((before.empty() ? m_dayStarts.front() : before.back()) - sum);
    }
    return before[m_originDay - day - 1];
}

double MeterCurve::wiggle(qint64 minute) const
{
    return 0.12 * Noise(m_seed, m_stream + 4, minute);
}

double MeterCurve::minuteMeanPower(qint64 minuteStart) const
{
    const qint64 minute = FloorDiv(minuteStart, 60);
    const qint64 hour = FloorDiv(minute, 60);
    return minuteEnergies(hour)[minute - hour * 60] * 60.0;
}

double MeterCurve::powerAt(qint64 t) const
{
    const qint64 minute = FloorDiv(t, 60);
    const double mean = minuteMeanPower(minute * 60);
    const double s = double(t - minute * 60);
    return mean * (1.0 + wiggle(minute) * std::cos(TwoPi * s / 60.0));
}

double MeterCurve::readingAt(qint64 t) const
{
    const qint64 day = FloorDiv(t, 86400);
    const qint64 hour = FloorDiv(t, 3600);
    const qint64 minute = FloorDiv(t, 60);
    // This must come before dayHours: it may run through other days and overwrite the cache that
    // `hours` refers to.
    double reading = dayStartReading(day);
    const auto& hours = dayHours(day);
    for (qint64 h = day * 24; h < hour; ++h)
        reading += hours[h - day * 24];
    const auto& minutes = minuteEnergies(hour);
    for (qint64 m = hour * 60; m < minute; ++m)
        reading += minutes[m - hour * 60];
    // The integral of mean × (1 + a cos(2πs/60)) from 0 to s, in kWh.
    const double mean = minutes[minute - hour * 60] * 60.0;
    const double s = double(t - minute * 60);
    reading += mean * (s + wiggle(minute) * 60.0 / TwoPi * std::sin(TwoPi * s / 60.0)) / 3600.0;
    return reading;
}

double TemperatureAt(quint64 seed, qint64 t)
{
    const qint64 day = FloorDiv(t, 86400);
    // The sine is highest at 15:00 and lowest at 3:00. The per-day noise shifts the whole day, so
    // it steps at midnight.
    return 11.0 + 7.0 * Season(t) + 4.5 * std::sin(TwoPi * (HourOfDay(t) - 9.0) / 24.0) + 0.8 * Noise(seed, 7, day)
           + 0.15 * Noise(seed, 8, FloorDiv(t, 60));
}

} // namespace korvex::sim
