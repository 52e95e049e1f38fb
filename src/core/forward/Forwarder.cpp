#include "core/forward/Forwarder.h"
#include "core/common/Calendar.h"
#include "core/common/Clock.h"
#include "core/common/Logging.h"
#include "core/forward/EngineWrite.h"
#include <map>

namespace korvex {

namespace {

// This computer's clock in seconds, as the outbox notes when a row came.
qint64 ClockSeconds()
{
    return Now().toSecsSinceEpoch();
}

QString ClockText(qint64 seconds)
{
    return DateTimeToText(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC));
}

} // namespace

Forwarder::Forwarder(const ForwardSettings& settings, const QString& outboxPath, QObject* parent)
    : QObject(parent), m_settings(settings), m_outbox(outboxPath)
{
    m_finishLimit.setSingleShot(true);
    connect(&m_finishLimit, &QTimer::timeout, this, &Forwarder::endFinish);
    m_released = m_outbox.lastId();
    // Said once the event loop runs, so that whoever attached to logged() hears it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            applyCap();
            try {
                if (const qint64 waiting = m_outbox.rowsWaiting(); waiting > 0)
                    log(QStringLiteral("Forward: %1 rows wait in the outbox").arg(waiting));
            } catch (const std::exception& e) {
                log(QStringLiteral("Forward: the outbox cannot be read: ") + QString::fromUtf8(e.what()));
            }
        },
        Qt::QueuedConnection);
    if (m_settings.Endpoint) {
        InitEngineWrites();
        m_sender = std::make_unique<ForwardSender>(
            *m_settings.Endpoint, outboxPath, m_released, [this](const ForwardSender::Report& report) {
                QMetaObject::invokeMethod(
                    this, [this, report] { onReport(report); }, Qt::QueuedConnection);
            });
    }
    SetStoreCommitListener(this);
}

Forwarder::~Forwarder()
{
    if (CurrentStoreCommitListener() == this)
        SetStoreCommitListener(nullptr);
    m_sender.reset(); // ends its thread before anything it reports to goes
}

void Forwarder::setRetryDelays(std::chrono::milliseconds first, std::chrono::milliseconds last)
{
    if (m_sender)
        m_sender->setRetryDelays(first, last);
}

QString Forwarder::peer() const
{
    return m_settings.Endpoint ? m_settings.Endpoint->Peer : QStringLiteral("outbox");
}

bool Forwarder::isDrained() const
{
    return m_drainedUpTo >= m_released;
}

void Forwarder::log(const QString& text, bool loss)
{
    WriteCommEvent(peer(), text);
    if (loss)
        WriteExceptionLog(text);
    emit logged(text + QStringLiteral(" (") + peer() + u')');
}

void Forwarder::committing(const QList<TWrittenRows>& written)
{
    m_pending = {};
    // A transaction writes one gateway's file: its rows are one gateway's.
    std::map<QString, RowPacker> byGateway;
    RowPacker* packer = nullptr;
    const QString* gateway = nullptr;
    qsizetype unusable = 0;
    ForwardRow row;
    for (const TWrittenRows& insert : written) {
        if (!IsForwardedTable(insert.Table))
            continue;
        for (const TCollectData& stored : insert.Rows) {
            if (!ReadForwardRow(insert.Table, stored, m_times, row)) {
                ++unusable;
                continue;
            }
            if (!gateway || *gateway != stored.ZQ52G_ID) {
                gateway = &stored.ZQ52G_ID;
                packer = &byGateway.try_emplace(*gateway, Outbox::RowsPerEntry).first->second;
            }
            packer->add(row);
        }
    }
    if (unusable > 0)
        log(QStringLiteral("Forward: %1 rows are not forwarded: their meter or time cannot be sent").arg(unusable),
            true);
    const qint64 now = ClockSeconds();
    qsizetype count = 0;
    try {
        for (const auto& [id, packed] : byGateway) {
            count = packed.rows();
            const Outbox::Ids ids = m_outbox.append(id, packed, now);
            if (m_pending.first == 0)
                m_pending.first = ids.first;
            m_pending.last = ids.last;
        }
    } catch (const std::exception& e) {
        log(QStringLiteral("Forward: the outbox cannot be written: %1; %2 rows are not forwarded")
                .arg(QString::fromUtf8(e.what()))
                .arg(count),
            true);
    }
}

void Forwarder::commitEnded(bool committed)
{
    const Outbox::Ids ids = std::exchange(m_pending, {});
    if (ids.last == 0)
        return;
    if (!committed) {
        try {
            m_outbox.remove(ids);
        } catch (const std::exception& e) {
            log(QStringLiteral("Forward: the outbox cannot take back the rows of a commit that failed: ")
                + QString::fromUtf8(e.what()));
        }
        return;
    }
    m_released = ids.last;
    if (m_sender)
        m_sender->release(ids.last);
    applyCap();
}

void Forwarder::applyCap()
{
    const int days = m_settings.OutboxDays;
    try {
        const Outbox::Dropped dropped = m_outbox.dropQueuedBefore(ClockSeconds() - qint64(days) * 86400);
        if (dropped.rows > 0)
            log(QStringLiteral("Forward: %1 rows queued from %2 on are dropped, never sent: the outbox keeps what "
                               "the engine has not taken for %3 days")
                    .arg(dropped.rows)
                    .arg(ClockText(dropped.oldestQueued))
                    .arg(days),
                true);
    } catch (const std::exception& e) {
        log(QStringLiteral("Forward: the outbox cannot be written: ") + QString::fromUtf8(e.what()));
    }
}

void Forwarder::onReport(const ForwardSender::Report& report)
{
    using Kind = ForwardSender::Report::Kind;
    switch (report.kind) {
    case Kind::Sent:
        if (!m_failure.isEmpty()) {
            m_failure.clear();
            log(QStringLiteral("Forward: the engine takes points again"));
        }
        break;
    case Kind::Dropped:
        log(QStringLiteral("Forward: ") + report.text
                + (report.rows > 0 ? QStringLiteral(" (%1 rows)").arg(report.rows) : QString()),
            true);
        break;
    case Kind::Failing:
        if (report.text != m_failure) {
            m_failure = report.text;
            log(QStringLiteral("Forward: %1; the rows wait in the outbox and are tried again").arg(report.text));
        }
        break;
    case Kind::Resized:
        log(QStringLiteral("Forward: %1; at most %2 rows a request from now on").arg(report.text).arg(report.rows));
        break;
    case Kind::Idle:
        m_drainedUpTo = std::max(m_drainedUpTo, report.upTo);
        if (isDrained() && m_finishing)
            endFinish();
        break;
    }
}

void Forwarder::finish(std::chrono::milliseconds limit)
{
    if (!m_sender || isDrained()) {
        QMetaObject::invokeMethod(this, &Forwarder::endFinish, Qt::QueuedConnection);
        return;
    }
    m_finishing = true;
    m_finishLimit.start(limit);
    m_sender->hurry(); // the next try may lie beyond the limit
}

void Forwarder::endFinish()
{
    m_finishing = false;
    m_finishLimit.stop();
    if (!isDrained()) {
        qint64 waiting = 0;
        try {
            waiting = m_outbox.rowsWaiting();
        } catch (const std::exception&) {
        }
        log(QStringLiteral("Forward: %1 rows wait in the outbox for the next start").arg(waiting));
    }
    emit finished();
}

} // namespace korvex
