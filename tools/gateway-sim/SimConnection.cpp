#include "SimConnection.h"
#include "SimCalendar.h"

namespace korvex::sim {
namespace {

constexpr int SplitGapMs = 20;

// Counts are worth showing; other values are not (one of them is a password).
QString RequestText(const TProtocolData& request)
{
    if (IsMeasurementRequest(request.Key) && request.Values.size() == 1)
        return request.Key + QLatin1Char(' ') + request.Values.first();
    return request.Key;
}

QString ReplyText(const std::optional<TProtocolData>& reply)
{
    if (!reply)
        return QStringLiteral("(no answer)");
    return reply->Key;
}

} // namespace

QList<QByteArray> SplitWire(const QByteArray& wire, int pieces)
{
    const qsizetype n = std::clamp<qsizetype>(pieces, 1, std::max<qsizetype>(wire.size(), 1));
    QList<QByteArray> parts;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype from = i * wire.size() / n;
        parts.append(wire.mid(from, (i + 1) * wire.size() / n - from));
    }
    return parts;
}

SimConnection::SimConnection(QTcpSocket* socket, Gateway& gateway, const ServedLog& log, QObject* parent)
    : QObject(parent), m_socket(socket), m_gateway(gateway), m_log(log)
{
    socket->setParent(this);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_writer.setSingleShot(true);
    connect(&m_writer, &QTimer::timeout, this, &SimConnection::writeNext);
    connect(socket, &QTcpSocket::readyRead, this, &SimConnection::readChunks);
    connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
}

void SimConnection::readChunks()
{
    const QList<QByteArray> frames = m_assembler.feed(m_socket->readAll());
    for (const QByteArray& bytes : frames) {
        const QString frame = WireToText(bytes);
        ++m_framesReceived;
        const int dropAfter = m_gateway.faults().dropAfter;
        if (dropAfter > 0 && m_framesReceived >= dropAfter) {
            if (m_log)
                m_log(QStringLiteral("%1 frame %2 received: dropping the connection")
                          .arg(m_socket->peerAddress().toString())
                          .arg(m_framesReceived));
            m_queue.clear();
            m_writer.stop();
            m_socket->abort();
            return;
        }
        answerFrame(frame);
    }
}

void SimConnection::answerFrame(const QString& frame)
{
    TArrayProtocolData replies;
    for (const TProtocolData& request : ParseFrame(frame)) {
        const std::optional<TProtocolData> reply = m_gateway.answer(request);
        if (m_log) {
            QString line = QStringLiteral("%1 %2 %3 -> %4")
                               .arg(TimeText(m_gateway.clock().now()), m_socket->peerAddress().toString(),
                                    RequestText(request), ReplyText(reply));
            if (reply && IsMeasurementRequest(request.Key) && !reply->Values.isEmpty())
                line += QStringLiteral(" (%1 records)").arg(reply->Values.first());
            m_log(line);
        }
        if (reply)
            replies.append(*reply);
    }
    if (replies.isEmpty())
        return;
    if (!m_gateway.faults().twoFrames) {
        queueReply(FrameToWire(BuildFrame(replies)));
        return;
    }
    for (qsizetype i = 0; i < replies.size(); i += 2) {
        QString text = BuildItemFrame(replies[i]);
        if (i + 1 < replies.size())
            text += BuildItemFrame(replies[i + 1]);
        queueReply(FrameToWire(text));
    }
}

void SimConnection::queueReply(const QByteArray& wire)
{
    const bool idle = m_queue.isEmpty() && !m_writer.isActive();
    const QList<QByteArray> parts = SplitWire(wire, m_gateway.faults().splitChunks);
    for (qsizetype i = 0; i < parts.size(); ++i)
        m_queue.append({parts[i], i == 0 ? m_gateway.faults().lateMs : SplitGapMs});
    if (idle)
        m_writer.start(m_queue.first().delayMs);
}

void SimConnection::writeNext()
{
    if (m_queue.isEmpty())
        return;
    const Piece piece = m_queue.takeFirst();
    m_socket->write(piece.bytes);
    m_socket->flush();
    if (!m_queue.isEmpty())
        m_writer.start(m_queue.first().delayMs);
}

} // namespace korvex::sim
