#include "core/link/connection/GatewayAddressUpdate.h"
#include "core/common/Logging.h"
#include "core/common/SettingKeys.h"
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace korvex {

GatewayAddressUpdate::GatewayAddressUpdate(QObject* parent) : QObject(parent)
{
    connect(&m_probe, &DeviceIdProbe::answered, this, &GatewayAddressUpdate::onAnswered);
    connect(&m_probe, &DeviceIdProbe::failed, this, &GatewayAddressUpdate::onFailed);
}

bool GatewayAddressUpdate::check(const TIPInfo& reply)
{
    const QString section = settings::MacAddress(reply.GatewayID).read();
    if (section.compare(u"MAC-"_s + reply.MAC, Qt::CaseInsensitive) != 0)
        return false;
    const QString configured = settings::GatewayIp(section).read();
    if (configured == reply.IP)
        return false;
    m_waiting.append({reply, section, configured});
    if (!m_current)
        next();
    return true;
}

void GatewayAddressUpdate::next()
{
    m_current.reset();
    if (m_waiting.isEmpty()) {
        emit idle();
        return;
    }
    m_current = m_waiting.takeFirst();
    m_probe.ask(m_current->reply.IP);
}

void GatewayAddressUpdate::onAnswered(const QString&, const QString& id)
{
    if (!m_current)
        return;
    const Candidate c = *m_current;
    if (id != c.reply.GatewayID) {
        refuse(id.isEmpty() ? u"the device there does not tell its id"_s : u"the device there says it is "_s + id);
        return;
    }
    try {
        SettingsWrite().set(settings::GatewayIp(c.section), c.reply.IP).save();
    } catch (const std::exception& e) {
        refuse(u"Network.ini cannot be written: "_s + QString::fromUtf8(e.what()));
        return;
    }
    emit updated(c.reply.GatewayID, c.configured, c.reply.IP);
    nextLater();
}

void GatewayAddressUpdate::onFailed(const QString&, const QString& reason)
{
    if (m_current)
        refuse(u"no connection to ask its id: "_s + reason);
}

void GatewayAddressUpdate::refuse(const QString& reason)
{
    const Candidate c = *m_current;
    WriteExceptionLog(u"Discovery: the reply naming gateway %1 (%2) at %3 was not taken: %4"_s.arg(
        c.reply.GatewayID, c.reply.MAC, c.reply.IP, reason));
    emit refused(c.reply.GatewayID, c.reply.IP, reason);
    nextLater();
}

// Not inside the probe's own signal.
void GatewayAddressUpdate::nextLater()
{
    QTimer::singleShot(0, this, &GatewayAddressUpdate::next);
}

} // namespace korvex
