#pragma once
#include "core/link/Messages.h"
#include <QString>
#include <functional>

namespace korvex {

// What the collection engine needs of the gateway connection.
class FrameSender {
public:
    virtual ~FrameSender() = default;
    // False when the frame cannot be sent (nor queued for a connection being made).
    virtual bool SendFrame(const QString& frame) = 0;
    // As SendFrame; the replies to this frame's requests go to `replies` alone, while
    // `context` lives: another sender's never, and none to a screen.
    virtual bool sendRequest(const QString& frame, QObject* context, std::function<void(const Message&)> replies) = 0;
    virtual bool IsConnected() const = 0;
    // Whether frames sent now reach that gateway's configured address.
    virtual bool targetsGateway(const QString& gatewayId) const = 0;
    virtual void CloseSocket() = 0;
    // Forgets text received for a frame not yet complete.
    virtual void clearReceiveBuffer() = 0;
};

} // namespace korvex
