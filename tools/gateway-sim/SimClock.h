#pragma once
#include <QElapsedTimer>
#include <QtGlobal>

namespace korvex::sim {

// The gateway's clock: simulated seconds run `speed` times as fast as real ones from
// a fixed start. Speed 0 holds the clock still, which is what tests want.
class SimClock {
public:
    SimClock(qint64 start, double speed);
    qint64 now() const;
    // The gateway's clock was set (SETDATE, SETTIME, a test): time runs on from there.
    void setNow(qint64 t);

private:
    qint64 m_origin;
    double m_speed;
    QElapsedTimer m_elapsed;
};

} // namespace korvex::sim
