#pragma once
#include "core/link/connection/Discovery.h"
#include "core/link/connection/GatewayAddressUpdate.h"
#include <QObject>
#include <QSet>

namespace korvex {

// Finds a configured gateway that no longer answers at its address (a DHCP lease that
// changed): searches for its id on the configured broadcast address and port, and takes
// a reply with its MAC and id once the device at the reply's address says it is that
// gateway (GatewayAddressUpdate). Ends with found() (Network.ini holds the new address)
// or notFound().
class MovedGatewaySearch : public QObject {
    Q_OBJECT
public:
    explicit MovedGatewaySearch(QObject* parent = nullptr);

    void start(const QString& gatewayId);
    bool isSearching() const { return m_searching; }
    void setListingInterval(int milliseconds) { m_discovery.setListingInterval(milliseconds); }

signals:
    void found(const QString& gatewayId, const QString& from, const QString& to);
    // Why nothing was taken: nobody answered as the gateway, or what was wrong with each reply.
    void notFound(const QString& gatewayId, const QString& reason);

private:
    void onListed(const TIPInfo& reply);
    void onUpdated(const QString& gatewayId, const QString& from, const QString& to);
    void onRefused(const QString& gatewayId, const QString& address, const QString& reason);
    void maybeEnd();

    GatewayDiscovery m_discovery;
    GatewayAddressUpdate m_update;
    QString m_gatewayId;
    QStringList m_refusals;
    QSet<QString> m_seen; // addresses that answered this search
    bool m_searching = false;
    bool m_listingDone = false;
    bool m_answeredAtItsAddress = false;
};

} // namespace korvex
