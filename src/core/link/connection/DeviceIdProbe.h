#pragma once
#include "core/link/FrameAssembler.h"
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

namespace korvex {

// Asks the device at an address its id (GETDEVICEID) on a connection of its own, the
// collection's link untouched: what a discovery reply claims is taken only once the
// device there says it too.
class DeviceIdProbe : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 5000;
    // More than a one-item reply ever holds; a device that streams is cut off.
    static constexpr qsizetype kLongestReply = 64 * 1024;

    explicit DeviceIdProbe(QObject* parent = nullptr);
    ~DeviceIdProbe() override;

    // Connects to address:1024 and asks; ends with answered() or failed(), once.
    void ask(const QString& address);
    void setTimeout(int milliseconds) { m_timer.setInterval(milliseconds); }

signals:
    // The id the device gave (blanks and control characters trimmed; empty when it gave none).
    void answered(const QString& address, const QString& id);
    void failed(const QString& address, const QString& reason);

private:
    void onConnected();
    void onReadyRead();
    void fail(const QString& reason);
    void end();

    QTcpSocket m_socket;
    QTimer m_timer;
    FrameAssembler m_assembler;
    QString m_address;
    qsizetype m_received = 0;
    bool m_asking = false;
};

} // namespace korvex
