#pragma once
#include <QtGlobal>
#include <array>
#include <vector>

namespace korvex::sim {

enum class MeterKind { Load, Generation };

// A uniform number in [-1, 1] that depends only on its inputs.
double Noise(quint64 seed, quint64 stream, qint64 index);

// One meter's power and cumulative reading as functions of time.
// Energy is laid down top-down so that every reading is the exact integral of the
// power: each hour gets an energy from a smooth daily curve, its minutes share it
// by the same curve with noise, and within a minute the power wiggles by a cosine
// whose integral over the minute is zero. A day's energy is then 24 curve values,
// which keeps readings years back cheap.
class MeterCurve {
public:
    // origin: the instant whose reading is originReading.
    MeterCurve(quint64 seed, int meter, MeterKind kind, double scale, qint64 origin, double originReading);

    double powerAt(qint64 t) const;                   // kW at that instant
    double readingAt(qint64 t) const;                 // kWh
    double minuteMeanPower(qint64 minuteStart) const; // kW over [minuteStart, +60 s)

private:
    double shapeAt(qint64 t) const; // the smooth curve, kW
    double hourEnergy(qint64 hour) const;
    const std::array<double, 60>& minuteEnergies(qint64 hour) const;
    const std::array<double, 24>& dayHours(qint64 day) const;
    double dayStartReading(qint64 day) const;
    double wiggle(qint64 minute) const; // amplitude as a share of the minute's power

    quint64 m_seed;
    quint64 m_stream;
    MeterKind m_kind;
    double m_scale;
    qint64 m_originDay;

    // Readings at day starts from the origin day on, and before it going back.
    mutable std::vector<double> m_dayStarts;
    mutable std::vector<double> m_dayStartsBefore;
    // Samples are asked for in time order, so one cached day and hour go a long way.
    mutable qint64 m_cachedDay = -1;
    mutable std::array<double, 24> m_cachedDayHours{};
    mutable qint64 m_cachedHour = -1;
    mutable std::array<double, 60> m_cachedMinutes{};
};

// Outside temperature in degrees: a seasonal level, a daily sine peaking mid-afternoon,
// and a little noise per minute.
double TemperatureAt(quint64 seed, qint64 t);

} // namespace korvex::sim
