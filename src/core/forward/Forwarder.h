#pragma once
#include "core/common/LocalTimes.h"
#include "core/forward/ForwardSender.h"
#include "core/forward/ForwardSettings.h"
#include "core/forward/Outbox.h"
#include "core/store/CommitListener.h"
#include <QObject>
#include <QTimer>
#include <chrono>
#include <memory>

namespace korvex {

// Forwards every row the store commits on this thread (seconds … year rows, weeks are
// the engine's to sum) to the engine of the settings. Just before a commit its rows go
// to the outbox, in a transaction of the outbox's own; once the commit took they are
// released to the sender (ForwardSender), and a commit that failed takes them back. So
// what the store committed is in the outbox even after a power cut in between; at worst
// the rows of a commit that failed in that instant are sent, and the engine has them
// again when the run is fetched again. While the settings name no usable endpoint the
// rows wait in the outbox. Rows queued more than OutboxDays ago are dropped, with a line
// that says how many. Each outage, drop and return of the engine is one line in the
// communication log and one logged() signal.
class Forwarder : public QObject, public StoreCommitListener {
    Q_OBJECT
public:
    // Opens the outbox (OutboxError when it cannot be used) and starts sending what it
    // holds, then listens to the store.
    explicit Forwarder(const ForwardSettings& settings, const QString& outboxPath = Outbox::DefaultPath(),
                       QObject* parent = nullptr);
    ~Forwarder() override;

    // The delays between tries while the engine does not take the points (tests shorten them).
    void setRetryDelays(std::chrono::milliseconds first, std::chrono::milliseconds last);
    // Gives the engine a limited time to take what is committed, then says finished();
    // what it did not take waits in the outbox for the next start, and a line says how much.
    void finish(std::chrono::milliseconds limit);
    // Everything committed so far is sent (or dropped for good).
    bool isDrained() const;
    QString peer() const;

signals:
    // A line of the communication log, with the engine's address: "Forward: … (host:port)".
    void logged(const QString& line);
    void finished();

private:
    void committing(const QList<TWrittenRows>& written) override;
    void commitEnded(bool committed) override;
    void onReport(const ForwardSender::Report& report);
    void applyCap();
    void log(const QString& text, bool loss = false);
    void endFinish();

    ForwardSettings m_settings;
    Outbox m_outbox;
    LocalTimes m_times;
    Outbox::Ids m_pending;    // appended for the commit in progress
    qint64 m_released = 0;    // the newest id committed
    qint64 m_drainedUpTo = 0; // the newest id the sender has sent everything up to (ids start at 1)
    QString m_failure;        // what the engine's outage was last said to be; empty while it takes points
    std::unique_ptr<ForwardSender> m_sender;
    QTimer m_finishLimit;
    bool m_finishing = false;
};

} // namespace korvex
