#include "core/link/connection/MovedGatewaySearch.h"
#include "core/common/SettingKeys.h"

using namespace Qt::Literals::StringLiterals;

namespace korvex {

MovedGatewaySearch::MovedGatewaySearch(QObject* parent) : QObject(parent)
{
    connect(&m_discovery, &GatewayDiscovery::gatewayListed, this, &MovedGatewaySearch::onListed);
    connect(&m_discovery, &GatewayDiscovery::searchFinished, this, [this] {
        m_listingDone = true;
        maybeEnd();
    });
    connect(&m_update, &GatewayAddressUpdate::updated, this, &MovedGatewaySearch::onUpdated);
    connect(&m_update, &GatewayAddressUpdate::refused, this, &MovedGatewaySearch::onRefused);
    connect(&m_update, &GatewayAddressUpdate::idle, this, &MovedGatewaySearch::maybeEnd);
}

void MovedGatewaySearch::start(const QString& gatewayId)
{
    m_gatewayId = gatewayId;
    m_refusals.clear();
    m_seen.clear();
    m_searching = true;
    m_listingDone = false;
    m_answeredAtItsAddress = false;
    m_discovery.Search(gatewayId);
}

void MovedGatewaySearch::onListed(const TIPInfo& reply)
{
    if (!m_searching || reply.GatewayID != m_gatewayId || m_seen.contains(reply.IP))
        return;
    m_seen.insert(reply.IP);
    const QString section = settings::MacAddress(m_gatewayId).read();
    if (section.compare(u"MAC-"_s + reply.MAC, Qt::CaseInsensitive) == 0
        && settings::GatewayIp(section).read() == reply.IP) {
        m_answeredAtItsAddress = true;
        return;
    }
    if (!m_update.check(reply))
        m_refusals << u"%1 answered with the MAC %2, not the configured one"_s.arg(reply.IP, reply.MAC);
}

void MovedGatewaySearch::onUpdated(const QString& gatewayId, const QString& from, const QString& to)
{
    if (!m_searching)
        return;
    m_searching = false;
    emit found(gatewayId, from, to);
}

void MovedGatewaySearch::onRefused(const QString&, const QString& address, const QString& reason)
{
    m_refusals << address + u": "_s + reason;
}

void MovedGatewaySearch::maybeEnd()
{
    if (!m_searching || !m_listingDone || m_update.isBusy())
        return;
    m_searching = false;
    QString reason;
    if (!m_refusals.isEmpty())
        reason = u"the replies were not taken ("_s + m_refusals.join(u"; "_s) + u')';
    else if (m_answeredAtItsAddress)
        reason = u"it answers the search at its configured address"_s;
    else
        reason = u"no gateway answered the search as %1"_s.arg(m_gatewayId);
    emit notFound(m_gatewayId, reason);
}

} // namespace korvex
