#pragma once
#include "core/collect/InstanceLock.h"
#include "core/common/ProgramLog.h"
#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

namespace korvex {

// What a collector run as a service waits for instead of ending (and being started
// again every 30 s, a journal line each time): the folder's collection lock, while
// another program (a window that collects) holds it, then a gateway in Network.ini,
// then whatever the start check asks of the settings. One line when it starts waiting
// for each, one when it goes on. The lock is tried every poll; the settings are read
// again when their folder changes (and every poll, for a change the watch misses).
class CollectorWait : public QObject {
    Q_OBJECT
public:
    CollectorWait(SingleInstanceLock& lock, ProgramLog& log, QString gatewayId, QObject* parent = nullptr);

    // Checks at once; ready() or failed() may come before start() returns.
    void start();
    // What else the settings must allow before the collection starts: why not, or
    // nothing when they do.
    void setStartCheck(std::function<QString()> check) { m_startCheck = std::move(check); }
    void setPollInterval(std::chrono::milliseconds interval) { m_poll.setInterval(interval); }
    // What is waited for now, for the service's status line; empty when nothing is.
    QString waitingFor() const { return m_waitingFor; }

signals:
    void waiting(const QString& what);
    // The lock is held and the gateway configured.
    void ready();
    // The lock cannot be written at all (LockError): waiting would not help.
    void failed(const QString& reason);

private:
    void check();
    bool lockTaken();
    bool gatewayConfigured();
    bool startAllowed();
    void watchSettings();

    SingleInstanceLock& m_lock;
    ProgramLog& m_log;
    QString m_gatewayId;
    std::function<QString()> m_startCheck;
    QTimer m_poll;
    QFileSystemWatcher m_watcher;
    QString m_waitingFor;
    bool m_done = false;
};

} // namespace korvex
