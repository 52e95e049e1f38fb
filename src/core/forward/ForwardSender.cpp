#include "core/forward/ForwardSender.h"
#include "core/forward/EngineWrite.h"
#include "core/forward/LineProtocol.h"
#include "core/forward/Outbox.h"

namespace korvex {

ForwardSender::ForwardSender(const ForwardEndpoint& endpoint, const QString& outboxPath, qint64 upTo, Reporter reporter)
    : m_report(std::move(reporter)), m_released(upTo),
      m_thread([this, endpoint, outboxPath] { run(endpoint, outboxPath); })
{}

ForwardSender::~ForwardSender()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void ForwardSender::release(qint64 upTo)
{
    {
        const std::lock_guard lock(m_mutex);
        m_released = std::max(m_released, upTo);
    }
    m_wake.notify_all();
}

void ForwardSender::hurry()
{
    {
        const std::lock_guard lock(m_mutex);
        m_hurry = true;
    }
    m_wake.notify_all();
}

void ForwardSender::setRetryDelays(std::chrono::milliseconds first, std::chrono::milliseconds last)
{
    const std::lock_guard lock(m_mutex);
    m_firstDelay = first;
    m_lastDelay = last;
}

bool ForwardSender::waitForWork(qint64& upTo)
{
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [this] { return m_stop || m_released != m_checked; });
    m_checked = m_released;
    upTo = m_released;
    return !m_stop;
}

bool ForwardSender::pause(std::chrono::milliseconds delay)
{
    std::unique_lock lock(m_mutex);
    m_wake.wait_for(lock, delay, [this] { return m_stop || m_hurry; });
    m_hurry = false;
    return !m_stop;
}

void ForwardSender::run(ForwardEndpoint endpoint, QString outboxPath)
{
    using Kind = Report::Kind;
    std::optional<Outbox> outbox;
    std::chrono::milliseconds delay{};
    while (!outbox) {
        try {
            outbox.emplace(outboxPath);
        } catch (const std::exception& e) {
            m_report({Kind::Failing, 0, 0, QString::fromUtf8(e.what())});
            {
                const std::lock_guard lock(m_mutex);
                delay = delay.count() == 0 ? m_firstDelay : std::min(delay * 2, m_lastDelay);
            }
            if (!pause(delay))
                return;
        }
    }
    EngineWriter writer(endpoint);
    qint64 upTo = 0;
    while (waitForWork(upTo))
        sendUpTo(*outbox, writer, upTo);
}

void ForwardSender::sendUpTo(Outbox& outbox, EngineWriter& writer, qint64 upTo)
{
    using Kind = Report::Kind;
    std::chrono::milliseconds delay{};
    const auto failed = [&](const QString& why) {
        m_report({Kind::Failing, 0, upTo, why});
        {
            const std::lock_guard lock(m_mutex);
            delay = delay.count() == 0 ? m_firstDelay : std::min(delay * 2, m_lastDelay);
        }
        return pause(delay);
    };
    // The rows of the entries from this id on that the engine already answered, so that
    // a retry goes on from there.
    qint64 answeredFrom = 0;
    qsizetype answeredRows = 0;
    while (!m_stop) {
        QList<Outbox::Entry> entries;
        try {
            entries = outbox.take(upTo, Outbox::RowsPerEntry);
        } catch (const std::exception& e) {
            if (!failed(QStringLiteral("the outbox cannot be read: ") + QString::fromUtf8(e.what())))
                return;
            continue;
        }
        if (entries.isEmpty()) {
            m_report({Kind::Idle, 0, upTo, QString()});
            return;
        }
        if (entries.first().id != answeredFrom) {
            answeredFrom = entries.first().id;
            answeredRows = 0;
        }
        QByteArray lines;
        QList<qsizetype> rowEnds; // where the points of each row end in lines
        QString unreadable;
        LineWriter points;
        for (const Outbox::Entry& entry : std::as_const(entries)) {
            try {
                const QList<ForwardRow> unpacked = UnpackRows(entry.data);
                lines.reserve(lines.size() + unpacked.size() * 360);
                for (const ForwardRow& row : unpacked) {
                    points.append(lines, entry.gatewayId, row);
                    rowEnds.append(lines.size());
                }
            } catch (const OutboxError& e) {
                unreadable = e.message();
            }
        }
        qint64 sent = 0;
        std::optional<QString> failure;
        while (answeredRows < rowEnds.size()) {
            const qsizetype from = answeredRows;
            const qsizetype to = std::min(rowEnds.size(), from + m_rowsPerRequest);
            const qsizetype begin = from == 0 ? 0 : rowEnds[from - 1];
            const QByteArray request = QByteArray::fromRawData(lines.constData() + begin, rowEnds[to - 1] - begin);
            const WriteResult result =
                request.isEmpty() ? WriteResult{WriteResult::Kind::Accepted, QString()} : writer.write(request, m_stop);
            if (m_stop)
                return;
            if (result.kind == WriteResult::Kind::TooLarge && to - from > 1) {
                m_rowsPerRequest = int((to - from + 1) / 2);
                m_report({Kind::Resized, m_rowsPerRequest, upTo, result.message});
                continue;
            }
            if (result.kind == WriteResult::Kind::Failed || result.kind == WriteResult::Kind::TooLarge) {
                failure = result.message;
                break;
            }
            if (result.kind == WriteResult::Kind::Refused)
                m_report({Kind::Dropped, to - from, upTo, result.message});
            else
                sent += to - from;
            answeredRows = to;
        }
        if (failure) {
            if (!failed(*failure))
                return;
            continue;
        }
        try {
            outbox.remove({entries.first().id, entries.last().id});
        } catch (const std::exception& e) {
            if (!failed(QStringLiteral("the outbox cannot be written: ") + QString::fromUtf8(e.what())))
                return;
            continue;
        }
        delay = {};
        if (!unreadable.isEmpty())
            m_report({Kind::Dropped, 0, upTo, unreadable});
        if (sent > 0)
            m_report({Kind::Sent, sent, upTo, QString()});
    }
}

} // namespace korvex
