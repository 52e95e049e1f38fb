#include "core/link/connection/Discovery.h"
#include "core/common/Logging.h"
#include "core/common/SettingKeys.h"
#include "core/common/TextUtils.h"
#include "core/link/Protocol.h"
#include "core/link/connection/CommLog.h"
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace korvex {

namespace {

// Host, MAC and id end up in Network.ini section names and file names; a name of
// dots alone would be a folder step.
constexpr qsizetype kLongestName = 64;

bool IsSafeName(const QString& text, bool allowColon)
{
    static const QRegularExpression plain(u"^[A-Za-z0-9_.-]+$"_s);
    static const QRegularExpression withColon(u"^[A-Za-z0-9_.:-]+$"_s);
    static const QRegularExpression dotsOnly(u"^\\.+$"_s);
    return (allowColon ? withColon : plain).match(text).hasMatch() && !dotsOnly.match(text).hasMatch();
}

// An address a gateway can be reached at: one host, not "this network", a multicast
// group or the broadcast.
bool IsUnicastIPv4(const QString& text)
{
    if (!IsValidIPv4(text))
        return false;
    const quint32 a = QHostAddress(text).toIPv4Address();
    return (a >> 24) != 0 && (a >> 28) < 0xE;
}

// Why a reply cannot be taken, naming the field; empty when it can.
QString RefusalOf(const TIPInfo& gateway, const QHostAddress& sender)
{
    if (gateway.Host.size() > kLongestName)
        return u"its host is longer than %1 characters"_s.arg(kLongestName);
    if (!IsSafeName(gateway.Host, false))
        return u"its host is not a plain name"_s;
    if (gateway.MAC.size() > kLongestName)
        return u"its MAC is longer than %1 characters"_s.arg(kLongestName);
    if (!IsSafeName(gateway.MAC, true))
        return u"its MAC is not a plain name"_s;
    if (!IsSafeName(gateway.GatewayID, false))
        return u"its id is not a plain name"_s;
    if (!IsUnicastIPv4(gateway.IP))
        return u"its address \"%1\" is not a unicast IPv4 address"_s.arg(gateway.IP);
    if (QHostAddress(gateway.IP).toIPv4Address() != sender.toIPv4Address())
        return u"its address %1 is not the one it was sent from"_s.arg(gateway.IP);
    return QString();
}

QString BroadcastPeer(const QString& address, int port)
{
    return address + u':' + QString::number(port);
}

} // namespace

GatewayDiscovery::GatewayDiscovery(QObject* parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDefaultListingIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &GatewayDiscovery::onTimer);
    connect(&m_socket, &QUdpSocket::readyRead, this, &GatewayDiscovery::onReadyRead);
}

void GatewayDiscovery::Search(const QString& searchedId)
{
    m_timer.stop();
    m_discovered.clear();
    m_searchedId = searchedId;
    m_listed = m_notListed = m_refused = 0;

    const QString address = settings::DiscoveryBroadcastAddress().read();
    const int port = settings::DiscoveryPort().read();
    m_peer = BroadcastPeer(address, port);
    QHostAddress target;
    if (port <= 0 || port > 65535 || !target.setAddress(address)
        || target.protocol() != QAbstractSocket::IPv4Protocol) {
        WriteExceptionLog(u"Discovery: the broadcast address or port is not valid ("_s + m_peer + u')');
    } else if (ensureBound(quint16(port))) {
        const QByteArray request("D");
        if (m_socket.writeDatagram(request, target, quint16(port)) != request.size())
            WriteExceptionLog(u"Discovery: sending to "_s + m_peer + u" failed: "_s + m_socket.errorString());
        WriteCommLog(m_peer, u"D"_s, false);
    }
    // The listing ends on time even when nothing could be sent.
    m_timer.start();
}

bool GatewayDiscovery::ensureBound(quint16 port)
{
    if (m_socket.state() == QAbstractSocket::BoundState && m_socket.localPort() == port)
        return true;
    m_socket.abort();
    if (m_socket.bind(QHostAddress::AnyIPv4, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
        return true;
    WriteExceptionLog(u"Discovery: cannot listen on port "_s + QString::number(port) + u": "_s
                      + m_socket.errorString());
    return false;
}

void GatewayDiscovery::onReadyRead()
{
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        handleReply(datagram.data(), datagram.senderAddress(), datagram.senderPort());
    }
}

void GatewayDiscovery::handleReply(const QByteArray& datagram, const QHostAddress& sender, int senderPort)
{
    if (!m_timer.isActive())
        return;
    const QString text = TrimBlanksAndControls(QString::fromLatin1(datagram));
    WriteCommLog(m_peer, QString::number(text.size()) + u':' + text, true);
    const QStringList lines = text.split(u"\r\n"_s);
    if (lines.size() < 4)
        return;
    TIPInfo gateway;
    gateway.Host = lines[0];
    gateway.MAC = lines[1];
    gateway.GatewayID = lines[2].mid(3, 8);
    gateway.IP = lines[3].mid(10, 15).trimmed();
    // A reply names its own address, so a gateway that answers never points the link elsewhere.
    const QString refusal = RefusalOf(gateway, sender);
    if (!refusal.isEmpty()) {
        if (++m_refused <= kMostRefusalsLogged)
            WriteExceptionLog(u"Discovery: the reply from "_s + QHostAddress(sender.toIPv4Address()).toString() + u':'
                              + QString::number(senderPort) + u" was refused: "_s + refusal);
        return;
    }
    if (m_listed == kMostListed) {
        ++m_notListed;
        return;
    }
    ++m_listed;
    if (gateway.GatewayID == m_searchedId) {
        emit gatewayListed(gateway);
        return;
    }
    m_discovered << gateway;
}

void GatewayDiscovery::onTimer()
{
    if (m_refused > kMostRefusalsLogged)
        WriteExceptionLog(u"Discovery: %1 more replies were refused during the search (%2)"_s.arg(
            QString::number(m_refused - kMostRefusalsLogged), m_peer));
    if (m_notListed > 0)
        WriteExceptionLog(
            u"Discovery: %1 more gateways answered than a search lists (%2); they are not listed (%3)"_s.arg(
                QString::number(m_notListed), QString::number(kMostListed), m_peer));
    for (const TIPInfo& gateway : m_discovered)
        emit gatewayListed(gateway);
    emit searchFinished();
}

} // namespace korvex
