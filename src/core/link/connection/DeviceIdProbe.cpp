#include "core/link/connection/DeviceIdProbe.h"
#include "core/link/Protocol.h"
#include "core/link/connection/CommLog.h"
#include "core/link/connection/TcpCommunication.h"
#include <QHostAddress>

using namespace Qt::Literals::StringLiterals;

namespace korvex {

DeviceIdProbe::DeviceIdProbe(QObject* parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDefaultTimeoutMs);
    connect(&m_timer, &QTimer::timeout, this,
            [this] { fail(u"no answer within %1 s"_s.arg(m_timer.interval() / 1000.0)); });
    connect(&m_socket, &QTcpSocket::connected, this, &DeviceIdProbe::onConnected);
    connect(&m_socket, &QTcpSocket::readyRead, this, &DeviceIdProbe::onReadyRead);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this] { fail(m_socket.errorString()); });
}

DeviceIdProbe::~DeviceIdProbe()
{
    m_socket.disconnect(this);
    m_socket.abort();
}

void DeviceIdProbe::ask(const QString& address)
{
    end();
    m_address = address;
    m_assembler.clear();
    m_received = 0;
    m_asking = true;
    m_timer.start();
    m_socket.connectToHost(QHostAddress(address), TcpCommunication::kGatewayPort);
}

void DeviceIdProbe::onConnected()
{
    const QString frame = BuildItemFrame({u"GETDEVICEID"_s, {}});
    WriteCommLog(m_address + u":1024"_s, frame, false);
    m_socket.write(FrameToWire(frame));
}

void DeviceIdProbe::onReadyRead()
{
    const QByteArray bytes = m_socket.readAll();
    m_received += bytes.size();
    if (!m_asking)
        return;
    if (m_received > kLongestReply) {
        fail(u"its reply is longer than %1 bytes"_s.arg(kLongestReply));
        return;
    }
    WriteCommLog(m_address + u":1024"_s, WireToText(bytes), true);
    const QList<QByteArray> frames = m_assembler.feed(bytes);
    if (frames.isEmpty())
        return;
    // The first whole frame is the answer; one without the item tells no id.
    QString id;
    for (const TProtocolData& item : ParseFrame(WireToText(frames.first())))
        if (item.Key == u"DEVICEID"_s && id.isEmpty())
            id = TrimBlanksAndControls(item.Values.value(0));
    const QString address = m_address;
    end();
    emit answered(address, id);
}

void DeviceIdProbe::fail(const QString& reason)
{
    if (!m_asking)
        return;
    const QString address = m_address;
    end();
    emit failed(address, reason);
}

void DeviceIdProbe::end()
{
    m_asking = false;
    m_timer.stop();
    m_socket.abort();
}

} // namespace korvex
