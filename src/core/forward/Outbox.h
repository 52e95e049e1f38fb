#pragma once
#include "core/forward/OutboxRows.h"
#include <QString>
#include <SQLiteCpp/Database.h>

namespace korvex {

// What the engine has not taken yet: the table Outbox in a file of its own,
// data/Outbox.db of the application folder (WAL, synchronous=FULL, so that what a
// commit appended survives a power cut). Entries hold the packed rows of one gateway,
// at most RowsPerEntry, and go out in the order they came (ids only grow). One connection, used on one
// thread; the collection appends on one and the sending takes and removes on another.
class Outbox {
public:
    static constexpr int RowsPerEntry = 1250; // at most 5000 points

    // data/Outbox.db of the application folder.
    static QString DefaultPath();

    // Opens the file, making it when missing. Throws OutboxError for a file that cannot
    // be opened or made, that is no database or that a newer program wrote.
    explicit Outbox(const QString& path);

    struct Ids {
        qint64 first = 0;
        qint64 last = 0; // 0 when nothing was appended
    };
    // Appends the packed rows of a gateway in one transaction; queuedAt is this
    // computer's clock, in seconds.
    Ids append(const QString& gatewayId, const RowPacker& rows, qint64 queuedAt);
    void remove(const Ids& ids);

    struct Entry {
        qint64 id = 0;
        QString gatewayId;
        int rows = 0;
        QByteArray data;
    };
    // The oldest entries with an id up to upTo, as many as hold at most maxRows rows
    // together, and one at least.
    QList<Entry> take(qint64 upTo, int maxRows);

    struct Dropped {
        qint64 rows = 0;
        qint64 oldestQueued = 0; // of the rows dropped
    };
    // Removes the entries queued before the time.
    Dropped dropQueuedBefore(qint64 time);

    qint64 lastId();
    qint64 rowsWaiting();

private:
    SQLite::Database m_db;
};

} // namespace korvex
