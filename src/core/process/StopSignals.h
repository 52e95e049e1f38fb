#pragma once
#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace korvex {

// SIGTERM and SIGINT (and SIGHUP, once asked for) as signals on the event loop. The
// handler only writes the signal's number into a socket pair; the loop reads it and
// emits received() or reloadRequested(), so a stop is handled between two events and
// never in the middle of a store. One instance per process.
class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // False when the socket pair could not be made; the default handlers then stay.
    bool isWatching() const { return m_notifier != nullptr; }
    // SIGHUP from now on is reloadRequested(), not the end of the program.
    void watchReload();
    // "SIGTERM", "SIGINT", "SIGHUP".
    static QString name(int signalNumber);

signals:
    void received(int signalNumber);
    void reloadRequested();

private:
    void onReadable();

    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace korvex
