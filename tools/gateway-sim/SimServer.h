#pragma once
#include "Gateway.h"
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QUdpSocket>
#include <functional>

namespace korvex::sim {

// One line per request served.
using ServedLog = std::function<void(const QString&)>;

// The gateway on the wire: the line protocol on one loopback address's TCP port and
// the discovery answer on the UDP discovery port.
class SimServer : public QObject {
public:
    SimServer(Gateway& gateway, const QHostAddress& address, quint16 port, quint16 discoveryPort,
              QObject* parent = nullptr);

    // Listens on both sockets; false with a reason when either cannot be bound.
    bool start(QString* error);
    // Closes both sockets and every connection, as a gateway switched off.
    void stop();
    void setLog(ServedLog log) { m_log = std::move(log); }

private:
    void acceptConnections();
    void answerDiscovery();

    Gateway& m_gateway;
    QHostAddress m_address;
    quint16 m_port;
    quint16 m_discoveryPort;
    QTcpServer m_tcp;
    QUdpSocket m_discovery;
    QUdpSocket m_discoveryReply;
    QList<QPointer<QObject>> m_connections;
    ServedLog m_log;
};

// True for an IPv4 address inside 127.0.0.0/8.
bool IsLoopbackV4(const QHostAddress& address);

// The answer to "D": host, MAC, the id from the 4th character of line 3 and the
// address from the 11th character of line 4.
QString DiscoveryReply(const GatewayConfig& config);

} // namespace korvex::sim
