/*
 * Simulated time is the origin plus scaled elapsed milliseconds, floored; setting it restarts the
 * timer from a new origin.
 */
#include "SimClock.h"
#include <cmath>

namespace korvex::sim {

SimClock::SimClock(qint64 start, double speed) : m_origin(start), m_speed(speed)
{
    m_elapsed.start();
}

qint64 SimClock::now() const
{
    return m_origin + qint64(std::floor(double(m_elapsed.elapsed()) * m_speed / 1000.0));
}

void SimClock::setNow(qint64 t)
{
    m_origin = t;
    m_elapsed.restart();
}

} // namespace korvex::sim
