#include "core/collect/CollectorWait.h"
#include "core/collect/HeadlessCollector.h"
#include "core/common/AppPaths.h"
#include "core/common/SettingKeys.h"
#include "core/common/Settings.h"
#include "core/common/TextUtils.h"
#include <QDir>
#include <QFileInfo>

namespace korvex {

using namespace std::chrono_literals;

CollectorWait::CollectorWait(SingleInstanceLock& lock, ProgramLog& log, QString gatewayId, QObject* parent)
    : QObject(parent), m_lock(lock), m_log(log), m_gatewayId(std::move(gatewayId))
{
    m_poll.setInterval(2s);
    connect(&m_poll, &QTimer::timeout, this, &CollectorWait::check);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &CollectorWait::check);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &CollectorWait::check);
}

void CollectorWait::start()
{
    m_poll.start();
    check();
}

void CollectorWait::check()
{
    if (m_done)
        return;
    try {
        if (!lockTaken() || !gatewayConfigured() || !startAllowed())
            return;
    } catch (const LockError& e) {
        m_done = true;
        m_poll.stop();
        emit failed(e.message());
        return;
    }
    m_done = true;
    m_poll.stop();
    m_watcher.disconnect(this);
    m_waitingFor.clear();
    emit ready();
}

bool CollectorWait::lockTaken()
{
    if (m_lock.tryLock()) {
        if (m_waitingFor == u"lock") {
            m_log.notice(QStringLiteral("%1 is free now: collecting there").arg(AppDirectory()));
            m_waitingFor.clear();
        }
        return true;
    }
    if (m_waitingFor != u"lock") {
        m_waitingFor = QStringLiteral("lock");
        const std::optional<LockHolder> holder = SingleInstanceLock::holder();
        const QString who = holder ? DescribeHolder(*holder) : QStringLiteral("another Korvex program");
        m_log.notice(
            QStringLiteral("waiting: %1 collects into %2; collecting starts when it ends").arg(who, AppDirectory()));
        emit waiting(QStringLiteral("waiting for %1 to end").arg(who));
    }
    return false;
}

// A gateway and an address to reach it at: a file saved half-way (or edited key by
// key) is waited on, not taken for a failure.
bool CollectorWait::gatewayConfigured()
{
    QString error;
    const std::optional<GatewayChoice> choice = ChooseGateway(m_gatewayId, &error);
    if (choice && !IsValidIPv4(settings::GatewayIp(settings::MacAddress(choice->id).read()).read()))
        error = QStringLiteral("gateway %1 has no valid address in %2").arg(choice->id, NetworkIniPath());
    else if (choice) {
        if (m_waitingFor == u"gateway") {
            m_log.notice(QStringLiteral("a gateway is configured in %1 now: collecting").arg(NetworkIniPath()));
            m_waitingFor.clear();
        }
        return true;
    }
    watchSettings();
    if (m_waitingFor != u"gateway") {
        m_waitingFor = QStringLiteral("gateway");
        m_log.notice(QStringLiteral("waiting: %1; collecting starts once it is there").arg(error));
        emit waiting(QStringLiteral("waiting for a gateway in %1").arg(NetworkIniPath()));
    }
    return false;
}

bool CollectorWait::startAllowed()
{
    const QString refusal = m_startCheck ? m_startCheck() : QString();
    if (refusal.isEmpty()) {
        if (m_waitingFor == u"settings") {
            m_log.notice(QStringLiteral("the settings allow it now: collecting"));
            m_waitingFor.clear();
        }
        return true;
    }
    watchSettings();
    if (m_waitingFor != u"settings") {
        m_waitingFor = QStringLiteral("settings");
        m_log.error(QStringLiteral("waiting: %1; collecting starts once the settings are mended").arg(refusal));
        emit waiting(QStringLiteral("waiting for the settings to be mended: ") + refusal);
    }
    return false;
}

// The folder sees a file replaced (the settings are written so); the file, an edit in place.
void CollectorWait::watchSettings()
{
    const QString file = NetworkIniPath();
    const QString folder = QFileInfo(file).absolutePath();
    QDir().mkpath(folder);
    if (!m_watcher.directories().contains(folder))
        m_watcher.addPath(folder);
    if (QFileInfo::exists(file) && !m_watcher.files().contains(file))
        m_watcher.addPath(file);
}

} // namespace korvex
