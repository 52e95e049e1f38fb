#pragma once
#include "core/link/connection/DeviceIdProbe.h"
#include "core/link/connection/Discovery.h"
#include <QList>
#include <QObject>

namespace korvex {

// A configured gateway that answered a search from another address. Anyone on the LAN
// can send a discovery reply, so the address is taken only when a connection to it
// answers GETDEVICEID with the gateway's id; then it replaces the gateway's ip in
// Network.ini (one atomic write). Replies are checked one at a time, in the order given.
class GatewayAddressUpdate : public QObject {
    Q_OBJECT
public:
    explicit GatewayAddressUpdate(QObject* parent = nullptr);

    // Queues the reply when it names a configured gateway (its id's MacAddress is the
    // reply's MAC) at an address other than the configured one; false otherwise.
    bool check(const TIPInfo& reply);
    bool isBusy() const { return m_current.has_value(); }
    void setProbeTimeout(int milliseconds) { m_probe.setTimeout(milliseconds); }

signals:
    // Network.ini now holds the new address.
    void updated(const QString& gatewayId, const QString& from, const QString& to);
    // The reply was not taken; the reason names the address and what was wrong.
    void refused(const QString& gatewayId, const QString& address, const QString& reason);
    // Nothing left to check.
    void idle();

private:
    struct Candidate {
        TIPInfo reply;
        QString section;
        QString configured;
    };
    void next();
    void nextLater();
    void onAnswered(const QString& address, const QString& id);
    void onFailed(const QString& address, const QString& reason);
    void refuse(const QString& reason);

    DeviceIdProbe m_probe;
    QList<Candidate> m_waiting;
    std::optional<Candidate> m_current;
};

} // namespace korvex
