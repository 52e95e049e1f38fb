#pragma once
#include "core/collect/FrameSender.h"

namespace korvex {

class CollectionEngine;
class TcpCommunication;

// The gateway connection as the engine's frame sender.
class TcpFrameSender : public FrameSender {
public:
    explicit TcpFrameSender(TcpCommunication& connection) : m_connection(connection) {}
    bool SendFrame(const QString& frame) override;
    bool sendRequest(const QString& frame, QObject* context, std::function<void(const Message&)> replies) override;
    bool IsConnected() const override;
    bool targetsGateway(const QString& gatewayId) const override;
    void CloseSocket() override;
    void clearReceiveBuffer() override;

private:
    TcpCommunication& m_connection;
};

// Makes the engine the connection's collection receiver, and ends a run in progress
// when the connection fails or is closed.
void AttachCollection(TcpCommunication& connection, CollectionEngine& engine);

} // namespace korvex
