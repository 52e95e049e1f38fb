#pragma once
#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace korvex {

// SIGTERM and SIGINT as a signal on the event loop. The handler only writes the signal's
// number into a socket pair; the loop reads it and emits received(), so a stop is handled
// between two events and never in the middle of a store. One instance per process.
class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // False when the socket pair could not be made; the default handlers then stay.
    bool isWatching() const { return m_notifier != nullptr; }
    // "SIGTERM", "SIGINT".
    static QString name(int signalNumber);

signals:
    void received(int signalNumber);

private:
    void onReadable();

    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace korvex
