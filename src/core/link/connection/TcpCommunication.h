#pragma once
#include "core/link/AwaitedReplies.h"
#include "core/link/FrameAssembler.h"
#include "core/link/Messages.h"
#include "core/link/connection/CommLog.h"
#include "core/link/connection/GatewayLink.h"
#include <QObject>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>

namespace korvex {

// The one connection to the selected gateway. Connecting is asynchronous: the
// state is reported by the signals, and frames sent before the connection is up
// wait for it.
class TcpCommunication : public QObject, public GatewayLink {
    Q_OBJECT
public:
    static constexpr quint16 kGatewayPort = 1024;
    static constexpr int kReopenDelayMs = 500;
    static constexpr int kDefaultConnectTimeoutMs = 5000;
    // The most the socket holds before it is read: what a chunk can be.
    static constexpr qint64 kReadChunk = 1024 * 1024;
    // How much of a frame the communication log shows after one was too long.
    static constexpr qsizetype kLogGlimpse = 64 * 1024;

    explicit TcpCommunication(QObject* parent = nullptr);
    ~TcpCommunication() override;

    // Starts connecting to host:port. Same target while open: nothing. Another target
    // while open: closes, then connects after kReopenDelayMs. False for a host that is
    // not an IPv4 address (nothing changes then).
    bool OpenSocket(const QString& host, quint16 port) override;
    // OpenSocket to the selected gateway's address from Network.ini; false when none
    // is configured or it is not a valid address.
    bool ConnectGateway() override;
    void CloseSocket();
    bool IsConnected() const override;
    // Whether frames sent now reach the gateway's configured address: the link is open
    // or opening to it, or closed while it is the selected gateway (the next frame
    // then connects to it).
    bool targetsGateway(const QString& gatewayId) const override;
    // host ":" port of the last target; ":0" before any.
    QString PeerText() const override;

    // Connected: writes the frame, true when all of it was accepted. Connecting: the
    // frame waits for that connection, wherever it goes. Closed: connects to the
    // selected gateway; with no usable address shows the failure and returns false;
    // otherwise the frame waits for the connection. A frame that waits gives true
    // (accepted for sending); it is logged once the connection is made, and a
    // connection that fails says so.
    bool SendFrame(const QString& frame) override;
    // As SendFrame, for a frame whose replies are the sender's alone: each reply that
    // answers one of its requests goes to `replies` while `context` lives, and to no
    // one else (AwaitedReplies tells which request a reply answers).
    bool sendRequest(const QString& frame, QObject* context, std::function<void(const Message&)> replies);

    // On connectionFailed and on disconnected.
    void whenDown(QObject* context, std::function<void()> down) override;
    void whenUp(QObject* context, std::function<void()> up) override;
    void whenWritten(QObject* context, std::function<void(const QString& frame)> written) override;

    // Hands every item of one whole frame to its receiver, in order.
    void DispatchFrame(QByteArray wire);
    // Drops text held for an incomplete frame and whatever is still to be dispatched
    // from the chunk being handled.
    void clearReceiveBuffer();

    // A reply to a frame sent with sendRequest goes to its sender. Any other goes by the
    // reply table: a measurement reply to the collection engine, a reply of the
    // configuration rows to the active screen. Not owned; nullptr takes nothing.
    void setConfigurationReceiver(MessageReceiver* receiver) { m_configurationReceiver = receiver; }
    void setCollectionReceiver(MessageReceiver* receiver) { m_collectionReceiver = receiver; }
    void setConnectTimeout(int milliseconds) { m_connectTimer.setInterval(milliseconds); }

signals:
    void connected();
    // An established connection ended, by CloseSocket or by the other side.
    void disconnected();
    // A connection could not be made or was lost by an error the socket reported.
    void connectionFailed(const QString& peer, const QString& reason);
    // A frame went out whole.
    void frameWritten(const QString& frame);

private:
    // Starting: the connect is due on m_startTimer (at once, or after a close).
    enum class State { Closed, Starting, Connecting, Connected };

    void onStartTimer();
    void onSocketConnected();
    void onSocketDisconnected();
    void onSocketError(QAbstractSocket::SocketError error);
    void onConnectTimeout();
    void onReadyRead();
    // Reads what the socket holds into whole frames, kept for dispatching.
    void receive();
    // Dispatches the frames received, oldest first, once the socket's signal has
    // returned: a receiver may show a modal box (a loop of its own), in which the
    // socket does not signal again from inside its signal; so the frames that come
    // while the box is open are dispatched in its loop, not left unread.
    void dispatchReceived();
    void dispatchTheRest();
    void fail(const QString& reason);
    struct PendingFrame {
        QString frame;
        AwaitedReplies::Owner owner;
    };

    bool send(PendingFrame frame);
    bool writeFrame(const PendingFrame& frame);
    void failPendingFrames();

    QTcpSocket m_socket;
    QTimer m_startTimer;
    QTimer m_connectTimer;
    State m_state = State::Closed;
    QString m_host;
    quint16 m_port = 0;
    QList<PendingFrame> m_pendingFrames;
    QList<QByteArray> m_toDispatch;
    AwaitedReplies m_awaited;
    FrameAssembler m_assembler;
    ReceivedStreamLog m_readLog{FrameAssembler::kMaxFrameLength, kLogGlimpse};
    quint64 m_clearCount = 0;
    MessageReceiver* m_configurationReceiver = nullptr;
    MessageReceiver* m_collectionReceiver = nullptr;
};

} // namespace korvex
