#include "core/collect/TcpFrameSender.h"
#include "core/collect/CollectionEngine.h"
#include "core/link/connection/TcpCommunication.h"

namespace korvex {

bool TcpFrameSender::SendFrame(const QString& frame)
{
    return m_connection.SendFrame(frame);
}

bool TcpFrameSender::sendRequest(const QString& frame, QObject* context, std::function<void(const Message&)> replies)
{
    return m_connection.sendRequest(frame, context, std::move(replies));
}

bool TcpFrameSender::IsConnected() const
{
    return m_connection.IsConnected();
}

bool TcpFrameSender::targetsGateway(const QString& gatewayId) const
{
    return m_connection.targetsGateway(gatewayId);
}

void TcpFrameSender::CloseSocket()
{
    m_connection.CloseSocket();
}

void TcpFrameSender::clearReceiveBuffer()
{
    m_connection.clearReceiveBuffer();
}

void AttachCollection(TcpCommunication& connection, CollectionEngine& engine)
{
    connection.setCollectionReceiver(&engine);
    QObject::connect(&connection, &TcpCommunication::disconnected, &engine,
                     [&engine] { engine.connectionLost(QStringLiteral("the gateway closed the connection")); });
    QObject::connect(&connection, &TcpCommunication::connectionFailed, &engine,
                     [&engine](const QString& peer, const QString& reason) {
                         engine.connectionLost(QStringLiteral("connection to %1 failed: %2").arg(peer, reason));
                     });
}

} // namespace korvex
