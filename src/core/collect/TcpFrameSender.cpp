#include "core/collect/TcpFrameSender.h"
#include "core/collect/CollectionEngine.h"
#include "core/link/connection/TcpCommunication.h"

namespace korvex {

bool TcpFrameSender::SendFrame(const QString& frame)
{
    return m_connection.SendFrame(frame);
}

bool TcpFrameSender::SendRequest(const QString& frame, QObject* context, std::function<void(const Message&)> replies)
{
    return m_connection.SendRequest(frame, context, std::move(replies));
}

bool TcpFrameSender::IsConnected() const
{
    return m_connection.IsConnected();
}

bool TcpFrameSender::TargetsGateway(const QString& gatewayId) const
{
    return m_connection.TargetsGateway(gatewayId);
}

void TcpFrameSender::CloseSocket()
{
    m_connection.CloseSocket();
}

void TcpFrameSender::ClearReceiveBuffer()
{
    m_connection.ClearReceiveBuffer();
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
