#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUdpSocket>

namespace korvex {

// One gateway that answered a search.
struct TIPInfo {
    QString IP;
    QString MAC;
    QString Host;
    QString GatewayID;
    bool operator==(const TIPInfo&) const = default;
};

// Finds gateways by the "D" broadcast to the configured discovery address and port.
// The searched gateway is listed as soon as it answers; the others are listed, in
// arrival order, when the listing interval after the broadcast has passed. A reply is
// taken only when its host and MAC are plain names of up to 64 characters, its id a
// plain name, and its address the unicast IPv4 address it was sent from. A search
// only lists: anyone on the LAN can send a reply, so what it says changes no setting
// (GatewayAddressUpdate takes a new address once the device there confirms its id).
// Nor can a flood of replies fill the disk or the list: a search logs the first
// refused replies and counts the rest, lists at most kMostListed gateways, and a reply
// after the listing interval is nobody's.
class GatewayDiscovery : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultListingIntervalMs = 3000;
    static constexpr int kMostListed = 256;
    static constexpr int kMostRefusalsLogged = 16;

    explicit GatewayDiscovery(QObject* parent = nullptr);

    // searchedId empty: the automatic search.
    void Search(const QString& searchedId);
    const QList<TIPInfo>& DiscoveredGateways() const { return m_discovered; }
    void setListingInterval(int milliseconds) { m_timer.setInterval(milliseconds); }

signals:
    void gatewayListed(const TIPInfo& gateway);
    void searchFinished();

private:
    bool ensureBound(quint16 port);
    void onReadyRead();
    void onTimer();
    void handleReply(const QByteArray& datagram, const QHostAddress& sender, int senderPort);

    QUdpSocket m_socket;
    QTimer m_timer;
    QList<TIPInfo> m_discovered;
    QString m_searchedId;
    QString m_peer;
    int m_listed = 0;
    int m_notListed = 0;
    int m_refused = 0;
};

} // namespace korvex
