#include "core/link/connection/TcpCommunication.h"
#include "core/common/Environment.h"
#include "core/common/Logging.h"
#include "core/common/MessageService.h"
#include "core/common/MessageTips.h"
#include "core/common/SettingKeys.h"
#include "core/common/Settings.h"
#include "core/common/TextUtils.h"
#include "core/link/Protocol.h"
#include "core/link/ReplyTable.h"
#include "core/link/connection/CommLog.h"
#include <QHostAddress>
#include <QPointer>
#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace korvex {

TcpCommunication::TcpCommunication(QObject* parent) : QObject(parent)
{
    m_startTimer.setSingleShot(true);
    m_connectTimer.setSingleShot(true);
    m_connectTimer.setInterval(kDefaultConnectTimeoutMs);
    connect(&m_startTimer, &QTimer::timeout, this, &TcpCommunication::onStartTimer);
    connect(&m_connectTimer, &QTimer::timeout, this, &TcpCommunication::onConnectTimeout);
    connect(&m_socket, &QTcpSocket::connected, this, &TcpCommunication::onSocketConnected);
    connect(&m_socket, &QTcpSocket::disconnected, this, &TcpCommunication::onSocketDisconnected);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &TcpCommunication::onSocketError);
    connect(&m_socket, &QTcpSocket::readyRead, this, &TcpCommunication::onReadyRead);
    // Read in bounded chunks: a peer that sends without end never piles up in the socket.
    m_socket.setReadBufferSize(kReadChunk);
}

TcpCommunication::~TcpCommunication()
{
    // The socket outlives the other members; its last signals must not reach them.
    m_socket.disconnect(this);
    m_socket.abort();
}

bool TcpCommunication::OpenSocket(const QString& host, quint16 port)
{
    if (!IsValidIPv4(host)) {
        WriteExceptionLog(u"OpenSocket: the gateway address is not a valid IPv4 address"_s);
        return false;
    }
    if (m_state != State::Closed && host == m_host && port == m_port)
        return true;
    int delay = 0;
    if (m_state != State::Closed) {
        CloseSocket();
        delay = kReopenDelayMs;
    }
    m_host = host;
    m_port = port;
    m_state = State::Starting;
    m_startTimer.start(delay);
    return true;
}

namespace {

// The gateway's IP address in Network.ini; empty when none is configured.
QString ConfiguredAddress(const QString& gatewayId)
{
    const QString macSection = settings::MacAddress(gatewayId).read();
    return macSection.isEmpty() ? QString() : settings::GatewayIp(macSection).read();
}

} // namespace

bool TcpCommunication::ConnectGateway()
{
    const QString ip = ConfiguredAddress(Environment.GatewayId);
    return !ip.isEmpty() && OpenSocket(ip, kGatewayPort);
}

bool TcpCommunication::targetsGateway(const QString& gatewayId) const
{
    const QString ip = ConfiguredAddress(gatewayId);
    if (ip.isEmpty())
        return false;
    if (m_state == State::Closed)
        return gatewayId == Environment.GatewayId;
    return m_host == ip && m_port == kGatewayPort;
}

void TcpCommunication::CloseSocket()
{
    const bool wasConnected = m_state == State::Connected;
    m_state = State::Closed;
    m_startTimer.stop();
    m_connectTimer.stop();
    m_socket.abort();
    m_toDispatch.clear();
    m_awaited.clear();
    failPendingFrames();
    if (wasConnected)
        emit disconnected();
}

bool TcpCommunication::IsConnected() const
{
    return m_state == State::Connected && m_socket.state() == QAbstractSocket::ConnectedState;
}

QString TcpCommunication::PeerText() const
{
    return m_host + u':' + QString::number(m_port);
}

bool TcpCommunication::SendFrame(const QString& frame)
{
    return send({frame, {}});
}

bool TcpCommunication::sendRequest(const QString& frame, QObject* context, std::function<void(const Message&)> replies)
{
    return send({frame, [context = QPointer<QObject>(context), replies = std::move(replies)](const Message& reply) {
                     if (context)
                         replies(reply);
                 }});
}

bool TcpCommunication::send(PendingFrame frame)
{
    if (m_state == State::Connected)
        return writeFrame(frame);
    if (m_state == State::Closed && !ConnectGateway()) {
        ShowMessage(MessageTips.CommunicationCannotConnect + u'(' + PeerText() + u')');
        WriteCommLog(PeerText(), u"failure: "_s + frame.frame, false);
        return false;
    }
    m_pendingFrames << std::move(frame);
    return true;
}

void TcpCommunication::whenDown(QObject* context, std::function<void()> down)
{
    connect(this, &TcpCommunication::connectionFailed, context, [down] { down(); });
    connect(this, &TcpCommunication::disconnected, context, [down] { down(); });
}

void TcpCommunication::whenUp(QObject* context, std::function<void()> up)
{
    connect(this, &TcpCommunication::connected, context, [up] { up(); });
}

void TcpCommunication::whenWritten(QObject* context, std::function<void(const QString& frame)> written)
{
    connect(this, &TcpCommunication::frameWritten, context, [written](const QString& frame) { written(frame); });
}

void TcpCommunication::DispatchFrame(QByteArray wire)
{
    // Each item's values are made as it is dispatched and gone once it was: a frame of a
    // week's samples is held once, as its bytes.
    const WireFrame frame(std::move(wire));
    const QList<AwaitedReplies::Owner> owners = m_awaited.answer(frame.keys());
    const quint64 clears = m_clearCount;
    std::optional<int> meterCount;
    for (qsizetype i = 0; i < frame.size(); ++i) {
        if (m_clearCount != clears)
            return;
        const TProtocolData item = frame.item(i);
        try {
            const std::optional<ClassifiedReply> reply = ClassifyReply(item);
            if (!reply)
                continue;
            const bool configuration = reply->rule->receiver == ReplyReceiver::Configuration;
            if (!configuration && reply->rule->match == KeyMatch::MeterSuffix) {
                if (!meterCount)
                    meterCount = MeterCount(Environment.GatewayId);
                if (reply->meter < 1 || reply->meter > *meterCount)
                    continue;
            }
            if (owners[i])
                owners[i](reply->message);
            else
                SendMessage(configuration ? m_configurationReceiver : m_collectionReceiver, reply->message);
        } catch (const std::exception& e) {
            // One bad item must not cost the rest of the frame.
            WriteExceptionLog(u"DispatchFrame("_s + item.Key + u") raise:"_s + QString::fromUtf8(e.what()));
        }
    }
}

void TcpCommunication::clearReceiveBuffer()
{
    m_assembler.clear();
    m_toDispatch.clear();
    ++m_clearCount;
}

void TcpCommunication::onStartTimer()
{
    m_state = State::Connecting;
    m_connectTimer.start();
    m_socket.connectToHost(QHostAddress(m_host), m_port);
}

void TcpCommunication::onSocketConnected()
{
    if (m_state != State::Connecting)
        return;
    m_connectTimer.stop();
    m_state = State::Connected;
    // Text left from an earlier connection never joins this one's frames.
    m_assembler.clear();
    m_readLog.newStream(PeerText());
    m_toDispatch.clear();
    m_awaited.clear();
    // A connection made is said on the screens' status lines, not in a box that would
    // hold the frames back until it is closed.
    for (const PendingFrame& frame : std::exchange(m_pendingFrames, {}))
        writeFrame(frame);
    emit connected();
}

void TcpCommunication::onSocketDisconnected()
{
    if (m_state != State::Connected)
        return;
    dispatchTheRest();
    if (m_state == State::Connected)
        fail(u"The remote host closed the connection"_s);
}

void TcpCommunication::onSocketError(QAbstractSocket::SocketError)
{
    if (m_state != State::Connecting && m_state != State::Connected)
        return;
    const QString reason = m_socket.errorString();
    if (m_state == State::Connected)
        dispatchTheRest();
    if (m_state == State::Connecting || m_state == State::Connected)
        fail(reason);
}

void TcpCommunication::onConnectTimeout()
{
    if (m_state == State::Connecting)
        fail(u"Connection timed out"_s);
}

void TcpCommunication::onReadyRead()
{
    receive();
    if (!m_toDispatch.isEmpty())
        QMetaObject::invokeMethod(this, &TcpCommunication::dispatchReceived, Qt::QueuedConnection);
}

void TcpCommunication::receive()
{
    const QByteArray bytes = m_socket.readAll();
    if (bytes.isEmpty())
        return;
    const qsizetype begun = m_assembler.framesBegun();
    const qsizetype dropped = m_assembler.droppedFrames();
    const QList<QByteArray> frames = m_assembler.feed(bytes);
    if (!frames.isEmpty())
        m_readLog.frameEnded();
    if (m_assembler.droppedFrames() != dropped)
        m_readLog.frameDropped();
    m_readLog.write(PeerText(), WireToText(bytes), m_assembler.framesBegun() != begun);
    if (m_assembler.droppedFrames() != dropped)
        WriteExceptionLog(QStringLiteral("ClientSocketRead dropped a frame longer than %1 bytes (%2)")
                              .arg(FrameAssembler::kMaxFrameLength)
                              .arg(PeerText()));
    m_toDispatch += frames;
}

void TcpCommunication::dispatchReceived()
{
    while (!m_toDispatch.isEmpty())
        DispatchFrame(m_toDispatch.takeFirst());
}

// The frames that came before the peer closed or failed are its last replies.
void TcpCommunication::dispatchTheRest()
{
    receive();
    dispatchReceived();
}

void TcpCommunication::fail(const QString& reason)
{
    const bool wasConnected = m_state == State::Connected;
    const QString peer = PeerText();
    m_state = State::Closed;
    m_connectTimer.stop();
    m_socket.abort();
    m_toDispatch.clear();
    m_awaited.clear();
    WriteExceptionLog(u"Gateway connection ("_s + peer + u"): "_s + reason);
    failPendingFrames();
    emit connectionFailed(peer, reason);
    if (wasConnected)
        emit disconnected();
}

bool TcpCommunication::writeFrame(const PendingFrame& frame)
{
    bool sent = false;
    if (IsConnected()) {
        try {
            const QByteArray bytes = FrameToWire(frame.frame);
            sent = m_socket.write(bytes) == bytes.size();
        } catch (const FrameError& e) {
            WriteExceptionLog(u"SendFrame raise:"_s + QString::fromUtf8(e.what()));
        }
    }
    WriteCommLog(PeerText(), (sent ? u"success: "_s : u"failure: "_s) + frame.frame, false);
    if (sent) {
        m_awaited.written(ParseFrame(frame.frame), frame.owner);
        emit frameWritten(frame.frame);
    }
    return sent;
}

void TcpCommunication::failPendingFrames()
{
    const QList<PendingFrame> waiting = std::exchange(m_pendingFrames, {});
    if (waiting.isEmpty())
        return;
    ShowMessage(MessageTips.CommunicationCannotConnect + u'(' + PeerText() + u')');
    for (const PendingFrame& frame : waiting)
        WriteCommLog(PeerText(), u"failure: "_s + frame.frame, false);
}

} // namespace korvex
