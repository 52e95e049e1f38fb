#include "core/collect/ServiceNotifier.h"
#include "core/collect/CollectionEngine.h"
#include <systemd/sd-daemon.h>

namespace korvex {

namespace service {

namespace {

void Notify(const QString& state)
{
    sd_notify(0, state.toUtf8().constData());
}

// A status is one line of the unit's status.
QString OneLine(QString text)
{
    return text.replace(u'\n', u' ');
}

} // namespace

void Ready(const QString& status)
{
    Notify(QStringLiteral("READY=1\nSTATUS=") + OneLine(status));
}

void Status(const QString& status)
{
    Notify(QStringLiteral("STATUS=") + OneLine(status));
}

void Reloading()
{
    Notify(QStringLiteral("RELOADING=1"));
}

void Stopping()
{
    Notify(QStringLiteral("STOPPING=1"));
}

void WatchdogPing()
{
    Notify(QStringLiteral("WATCHDOG=1"));
}

std::optional<std::chrono::microseconds> WatchdogInterval()
{
    uint64_t usec = 0;
    if (sd_watchdog_enabled(0, &usec) <= 0 || usec == 0)
        return std::nullopt;
    return std::chrono::microseconds(usec);
}

} // namespace service

ServiceWatchdog::ServiceWatchdog(CollectionEngine& engine, QObject* parent) : QObject(parent), m_engine(engine)
{
    connect(&m_timer, &QTimer::timeout, this, &ServiceWatchdog::onTimer);
    connect(&engine, &CollectionEngine::collectionStarted, this, [this] { m_runStarted.start(); });
    connect(&engine, &CollectionEngine::collectionEnded, this, [this] {
        m_runStarted.invalidate();
        service::WatchdogPing();
    });
}

void ServiceWatchdog::start(std::optional<std::chrono::microseconds> interval)
{
    if (!interval)
        return;
    m_timer.start(
        std::max(std::chrono::duration_cast<std::chrono::milliseconds>(*interval / 2), std::chrono::milliseconds(1)));
}

void ServiceWatchdog::onTimer()
{
    const bool hung = m_engine.isCollecting() && m_runStarted.isValid()
                      && std::chrono::milliseconds(m_runStarted.elapsed()) > m_longestRun;
    if (!hung)
        service::WatchdogPing();
}

} // namespace korvex
