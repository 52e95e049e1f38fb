#pragma once
#include "core/forward/ForwardSettings.h"
#include "core/forward/Outbox.h"
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace korvex {

// The sending beside the collection, on a thread of its own: it takes what the outbox
// holds, oldest first, at most Outbox::RowsPerEntry rows (5000 points) a request, and
// removes an entry once the engine took it (or refused it for good). While the engine
// does not take them the points stay and are tried again after 1 s, doubling to 60 s.
// A request too large for the engine (413, often a proxy's limit) is sent again at once
// in halves, and later requests keep the smaller size.
// Only entries released (committed) are taken; at start, everything the outbox holds
// up to the id given.
class ForwardSender {
public:
    struct Report {
        enum class Kind {
            Sent,    // rows the engine took
            Dropped, // rows the engine will never take, with why
            Failing, // the engine did not take a batch, with why; it is tried again
            Idle,    // every entry up to `upTo` is sent
            Resized, // requests hold at most `rows` rows from now on, with why
        };
        Kind kind = Kind::Sent;
        qint64 rows = 0;
        qint64 upTo = 0;
        QString text;
    };
    // Called on the sender's thread.
    using Reporter = std::function<void(const Report&)>;

    ForwardSender(const ForwardEndpoint& endpoint, const QString& outboxPath, qint64 upTo, Reporter reporter);
    // Ends the thread; a request in progress is abandoned, its rows stay in the outbox.
    ~ForwardSender();
    ForwardSender(const ForwardSender&) = delete;
    ForwardSender& operator=(const ForwardSender&) = delete;

    // Entries up to this id are committed and may go.
    void release(qint64 upTo);
    // A wait for the engine ends now: the next try is at once.
    void hurry();
    void setRetryDelays(std::chrono::milliseconds first, std::chrono::milliseconds last);

private:
    void run(ForwardEndpoint endpoint, QString outboxPath);
    // Waits until there is something to do; false when stopping.
    bool waitForWork(qint64& upTo);
    // Waits the delay unless stopped or hurried; false when stopping.
    bool pause(std::chrono::milliseconds delay);
    void sendUpTo(class Outbox& outbox, class EngineWriter& writer, qint64 upTo);

    Reporter m_report;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    qint64 m_released = std::numeric_limits<qint64>::max(); // at start: whatever is there
    qint64 m_checked = 0;                                   // the release the sender last looked at
    bool m_hurry = false;
    std::atomic_bool m_stop = false;
    std::chrono::milliseconds m_firstDelay{1000};
    std::chrono::milliseconds m_lastDelay{60000};
    int m_rowsPerRequest = Outbox::RowsPerEntry; // halved while the engine answers 413; the sender's thread only
    std::thread m_thread;                        // last: started once everything above is
};

} // namespace korvex
