#pragma once
#include "Gateway.h"
#include "SimServer.h"
#include "core/link/FrameAssembler.h"
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

namespace korvex::sim {

// One client of the simulator: reassembles its frames, answers them, and writes the
// answers in order, with whatever delays and splits the faults ask for.
class SimConnection : public QObject {
public:
    SimConnection(QTcpSocket* socket, Gateway& gateway, const ServedLog& log, QObject* parent);

private:
    struct Piece {
        QByteArray bytes;
        int delayMs;
    };

    void readChunks();
    void answerFrame(const QString& frame);
    void queueReply(const QByteArray& wire);
    void writeNext();

    QTcpSocket* m_socket;
    Gateway& m_gateway;
    const ServedLog& m_log;
    FrameAssembler m_assembler;
    int m_framesReceived = 0;
    QList<Piece> m_queue;
    QTimer m_writer;
};

// A reply's bytes cut into `pieces` nearly equal parts (fewer when it is shorter).
QList<QByteArray> SplitWire(const QByteArray& wire, int pieces);

} // namespace korvex::sim
