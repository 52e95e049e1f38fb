#include "SimServer.h"
#include "SimConnection.h"
#include <QNetworkDatagram>
#include <utility>

namespace korvex::sim {
namespace {

// Discovery datagrams to the loopback broadcast address reach every socket bound to
// it with address sharing; a socket bound to the simulator's own address would not
// see them, and one bound to 0.0.0.0 would also hear the real network.
const QHostAddress LoopbackBroadcast(QStringLiteral("127.255.255.255"));

} // namespace

bool IsLoopbackV4(const QHostAddress& address)
{
    return address.protocol() == QAbstractSocket::IPv4Protocol && (address.toIPv4Address() >> 24) == 127;
}

QString DiscoveryReply(const GatewayConfig& config)
{
    const QString crlf = QStringLiteral("\r\n");
    return config.host + crlf + config.mac + crlf + QStringLiteral("ID:") + config.deviceId + crlf
           + QStringLiteral("IPAddress:") + config.address + crlf;
}

SimServer::SimServer(Gateway& gateway, const QHostAddress& address, quint16 port, quint16 discoveryPort,
                     QObject* parent)
    : QObject(parent), m_gateway(gateway), m_address(address), m_port(port), m_discoveryPort(discoveryPort)
{
    connect(&m_tcp, &QTcpServer::newConnection, this, &SimServer::acceptConnections);
    connect(&m_discovery, &QUdpSocket::readyRead, this, &SimServer::answerDiscovery);
}

bool SimServer::start(QString* error)
{
    if (!IsLoopbackV4(m_address) || m_address == LoopbackBroadcast) {
        *error = QStringLiteral("%1 is not a loopback address (127.0.0.0/8); the simulator listens on loopback only")
                     .arg(m_address.toString());
        return false;
    }
    if (!m_tcp.listen(m_address, m_port)) {
        *error =
            QStringLiteral("cannot listen on %1:%2: %3").arg(m_address.toString()).arg(m_port).arg(m_tcp.errorString());
        return false;
    }
    const auto shared = QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;
    if (!m_discovery.bind(LoopbackBroadcast, m_discoveryPort, shared) || !m_discoveryReply.bind(m_address, 0)) {
        *error =
            QStringLiteral("cannot bind the discovery port %1: %2").arg(m_discoveryPort).arg(m_discovery.errorString());
        m_tcp.close();
        return false;
    }
    return true;
}

void SimServer::stop()
{
    m_tcp.close();
    m_discovery.close();
    m_discoveryReply.close();
    for (const QPointer<QObject>& connection : std::exchange(m_connections, {}))
        delete connection.data();
}

void SimServer::acceptConnections()
{
    m_connections.removeIf([](const QPointer<QObject>& c) { return c.isNull(); });
    while (QTcpSocket* socket = m_tcp.nextPendingConnection())
        m_connections.append(new SimConnection(socket, m_gateway, m_log, this));
}

void SimServer::answerDiscovery()
{
    while (m_discovery.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_discovery.receiveDatagram();
        // Only loopback senders: nothing the simulator sends leaves the machine.
        if (!IsLoopbackV4(datagram.senderAddress()) || WireToText(datagram.data()).trimmed() != u"D")
            continue;
        m_discoveryReply.writeDatagram(FrameToWire(DiscoveryReply(m_gateway.config())), datagram.senderAddress(),
                                       quint16(datagram.senderPort()));
        if (m_log)
            m_log(QStringLiteral("discovery from %1:%2 answered")
                      .arg(datagram.senderAddress().toString())
                      .arg(datagram.senderPort()));
    }
}

} // namespace korvex::sim
