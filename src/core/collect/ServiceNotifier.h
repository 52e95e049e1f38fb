#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <optional>

namespace korvex {

class CollectionEngine;

// What a Type=notify service tells systemd, through libsystemd's sd_notify: nothing at
// all when the service manager gave no NOTIFY_SOCKET (a start from a shell).
namespace service {
void Ready(const QString& status);
void Status(const QString& status);
// Around a reload of the settings (SIGHUP): RELOADING=1, then Ready.
void Reloading();
void Stopping();
void WatchdogPing();
// WatchdogSec= of the unit, when it set one for this process.
std::optional<std::chrono::microseconds> WatchdogInterval();
} // namespace service

// Keeps systemd's watchdog fed while the collection is alive: a ping at the end of
// every run, and one at half the watchdog's interval as long as no run has gone on
// for longer than a run can take. A run that hangs (or a loop that no longer turns)
// stops the pings, and systemd restarts the service.
class ServiceWatchdog : public QObject {
    Q_OBJECT
public:
    // Seven steps of at most 40 s, the clock and the store fit well within this.
    static constexpr std::chrono::minutes kLongestRun{10};

    explicit ServiceWatchdog(CollectionEngine& engine, QObject* parent = nullptr);
    // Pings on the timer as well as after each run; without a watchdog, only after each run.
    void start(std::optional<std::chrono::microseconds> interval);
    void setLongestRun(std::chrono::milliseconds longest) { m_longestRun = longest; }

private:
    void onTimer();

    CollectionEngine& m_engine;
    QTimer m_timer;
    QElapsedTimer m_runStarted;
    std::chrono::milliseconds m_longestRun = kLongestRun;
};

} // namespace korvex
