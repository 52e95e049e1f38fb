#include "core/forward/Outbox.h"
#include "core/common/AppPaths.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

namespace korvex {

namespace {

constexpr int Layout = 1;

SQLite::Database Open(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    try {
        return SQLite::Database(QFile::encodeName(path).toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    } catch (const std::exception& e) {
        throw OutboxError(
            QStringLiteral("%1 cannot be opened: %2").arg(QDir::toNativeSeparators(path), QString::fromUtf8(e.what())));
    }
}

} // namespace

QString Outbox::DefaultPath()
{
    return AppFilePath(QStringLiteral("data/Outbox.db"));
}

Outbox::Outbox(const QString& path) : m_db(Open(path))
{
    try {
        m_db.setBusyTimeout(5000);
        m_db.exec("PRAGMA page_size=32768");
        m_db.exec("PRAGMA journal_mode=WAL");
        m_db.exec("PRAGMA synchronous=FULL");
        const int layout = m_db.execAndGet("PRAGMA user_version").getInt();
        if (layout > Layout)
            throw OutboxError(QStringLiteral("%1 comes from a newer Korvex (layout %2)")
                                  .arg(QDir::toNativeSeparators(path))
                                  .arg(layout));
        m_db.exec("CREATE TABLE IF NOT EXISTS Outbox (Id INTEGER PRIMARY KEY AUTOINCREMENT, Gateway TEXT NOT NULL,"
                  " Queued INTEGER NOT NULL, Rows INTEGER NOT NULL, Data BLOB NOT NULL)");
        m_db.exec("CREATE INDEX IF NOT EXISTS Outbox_Queued ON Outbox (Queued)");
        m_db.exec("PRAGMA user_version=" + std::to_string(Layout));
    } catch (const OutboxError&) {
        throw;
    } catch (const std::exception& e) {
        throw OutboxError(
            QStringLiteral("%1 cannot be used: %2").arg(QDir::toNativeSeparators(path), QString::fromUtf8(e.what())));
    }
}

Outbox::Ids Outbox::append(const QString& gatewayId, const RowPacker& rows, qint64 queuedAt)
{
    Ids ids;
    if (rows.entries().isEmpty())
        return ids;
    SQLite::Transaction transaction(m_db, SQLite::TransactionBehavior::IMMEDIATE);
    SQLite::Statement insert(m_db, "INSERT INTO Outbox (Gateway, Queued, Rows, Data) VALUES (?1, ?2, ?3, ?4)");
    const std::string gateway = gatewayId.toStdString();
    for (const RowPacker::Entry& entry : rows.entries()) {
        insert.bind(1, gateway);
        insert.bind(2, static_cast<int64_t>(queuedAt));
        insert.bind(3, entry.rows);
        insert.bindNoCopy(4, entry.data.constData(), int(entry.data.size()));
        insert.exec();
        insert.reset();
        ids.last = m_db.getLastInsertRowid();
        if (ids.first == 0)
            ids.first = ids.last;
    }
    transaction.commit();
    return ids;
}

void Outbox::remove(const Ids& ids)
{
    SQLite::Statement q(m_db, "DELETE FROM Outbox WHERE Id BETWEEN ?1 AND ?2");
    q.bind(1, static_cast<int64_t>(ids.first));
    q.bind(2, static_cast<int64_t>(ids.last));
    q.exec();
}

QList<Outbox::Entry> Outbox::take(qint64 upTo, int maxRows)
{
    SQLite::Statement q(m_db, "SELECT Id, Gateway, Rows, Data FROM Outbox WHERE Id <= ?1 ORDER BY Id");
    q.bind(1, static_cast<int64_t>(upTo));
    QList<Entry> entries;
    int rows = 0;
    while (q.executeStep()) {
        const int size = q.getColumn(2).getInt();
        if (!entries.isEmpty() && rows + size > maxRows)
            break;
        const SQLite::Column data = q.getColumn(3);
        entries.append({q.getColumn(0).getInt64(), QString::fromUtf8(q.getColumn(1).getText()), size,
                        QByteArray(static_cast<const char*>(data.getBlob()), data.getBytes())});
        rows += size;
    }
    return entries;
}

Outbox::Dropped Outbox::dropQueuedBefore(qint64 time)
{
    Dropped dropped;
    SQLite::Transaction transaction(m_db, SQLite::TransactionBehavior::IMMEDIATE);
    SQLite::Statement count(m_db, "SELECT total(Rows), min(Queued) FROM Outbox WHERE Queued < ?1");
    count.bind(1, static_cast<int64_t>(time));
    if (count.executeStep() && !count.getColumn(1).isNull()) {
        dropped.rows = count.getColumn(0).getInt64();
        dropped.oldestQueued = count.getColumn(1).getInt64();
    }
    SQLite::Statement remove(m_db, "DELETE FROM Outbox WHERE Queued < ?1");
    remove.bind(1, static_cast<int64_t>(time));
    remove.exec();
    transaction.commit();
    return dropped;
}

qint64 Outbox::lastId()
{
    return m_db.execAndGet("SELECT ifnull(max(Id), 0) FROM Outbox").getInt64();
}

qint64 Outbox::rowsWaiting()
{
    return m_db.execAndGet("SELECT total(Rows) FROM Outbox").getInt64();
}

} // namespace korvex
