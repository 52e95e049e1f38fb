#pragma once
#include <QString>
#include <functional>

class QObject;

namespace korvex {

// What the screens that read and set the gateway's own settings need of the gateway
// connection. TcpCommunication is the program's; a test gives a recording one.
class GatewayLink {
public:
    virtual ~GatewayLink() = default;
    // Sends a whole frame, or keeps it for the connection being made; false when it
    // can be neither (the link then says why).
    virtual bool SendFrame(const QString& frame) = 0;
    // Starts connecting to host:port; nothing changes for the target already open.
    virtual bool OpenSocket(const QString& host, quint16 port) = 0;
    // Opens the link to the selected gateway's configured address.
    virtual bool ConnectGateway() = 0;
    // Whether frames sent now reach that gateway's configured address.
    virtual bool targetsGateway(const QString& gatewayId) const = 0;
    virtual bool IsConnected() const = 0;
    // host ":" port where frames go and replies come from.
    virtual QString PeerText() const = 0;
    // Calls down (while context lives) whenever a connection fails, cannot be made or ends.
    virtual void whenDown(QObject* context, std::function<void()> down) = 0;
    // Calls up (while context lives) whenever a connection is made, after the frames
    // that waited for it were written.
    virtual void whenUp(QObject* context, std::function<void()> up) = 0;
    // Calls written (while context lives) with each frame once it is written to the gateway.
    virtual void whenWritten(QObject* context, std::function<void(const QString& frame)> written) = 0;
};

} // namespace korvex
