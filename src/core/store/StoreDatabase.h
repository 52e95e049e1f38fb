#pragma once
// The store's own plumbing: connections, statements, savepoints, binding and reading rows.
#include "core/store/CollectData.h"
#include "core/store/CommitListener.h"
#include "core/store/StatementCache.h"
#include "core/store/StoreTables.h"
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvex {

// One gateway's database file, open with the statements prepared on it.
class StoreDb {
public:
    // keyed: the file has the current layout; otherwise it kept the unversioned one
    // (its migration failed) and a write of a stored identity still replaces the row.
    // writable: false opens the file for reading only (ReadOnlyOpen).
    StoreDb(const QString& path, bool keyed, bool writable);
    StoreDb(const StoreDb&) = delete;
    StoreDb& operator=(const StoreDb&) = delete;

    // A statement prepared once on this connection and reused.
    StoreQuery query(const std::string& sql);
    // The same with the table's fixed name put in for every "%T".
    StoreQuery query(const char* pattern, TStoreTable table);
    void exec(const char* sql);
    SQLite::Database& database() { return m_db; }
    bool keyed() const { return m_keyed; }
    bool writable() const { return m_writable; }
    // Throws StoreError, naming the file, when it was opened for reading only.
    void requireWritable() const;
    const QString& path() const { return m_path; }

    // Savepoints by their fixed names: they nest, the outermost one is the transaction,
    // and its release is the commit the commit listener hears of (CommitListener.h),
    // with the rows recorded inside it that no rollback took back.
    void openSavepoint(const char* name);
    void releaseSavepoint(const char* name);
    // Takes back what was written since the savepoint opened, then releases it.
    void rollBackToSavepoint(const char* name);
    // Ends the transaction without writing anything of it; never throws.
    void rollBackAll();
    bool inTransaction() const { return !m_marks.empty(); }
    // The rows an insert wrote, for the commit listener; nothing without one.
    void recordWritten(TStoreTable table, const QList<TCollectData>& rows);

private:
    QString m_path;
    SQLite::Database m_db;
    StatementCache m_statements; // after m_db: finalized before the connection closes
    bool m_keyed;
    bool m_writable;
    std::vector<qsizetype> m_marks; // per open savepoint, the inserts recorded before it
    QList<TWrittenRows> m_written;
};

// The gateway's database, opened (WAL, synchronous=FULL; an unversioned file migrated
// first; a file that cannot be written for reading only, so that every read works and
// every write raises StoreError) or taken from the connections kept between operations. Throws StoreError for
// an unsafe id and for a file that is not a database or comes from a newer program
// (after a message and an exception-log line), and SQLite::Exception when the file
// cannot be opened (a missing template). Hold the result for the whole operation.
std::shared_ptr<StoreDb> OpenStore(const QString& gatewayId);

// A savepoint: the outermost one is a transaction, inner ones nest inside it, so an
// operation that writes may run inside another's. Rolled back unless released. Throws
// StoreError on a file open for reading only.
class StoreSavepoint {
public:
    explicit StoreSavepoint(StoreDb& db);
    ~StoreSavepoint();
    StoreSavepoint(const StoreSavepoint&) = delete;
    StoreSavepoint& operator=(const StoreSavepoint&) = delete;
    void release();

private:
    StoreDb& m_db;
    bool m_done = false;
};

// Statement text with the table's fixed name put in for every "%T".
std::string Sql(const char* pattern, TStoreTable table);
// The same with the columns of NetTotals (PeriodQueries.h) put in for "%NET": Power,
// Energy and Cost each summed × Type, the temperature averaged, as ReadTotalRow reads them.
std::string NetTotalsSql(const char* pattern, TStoreTable table);

void Bind(SQLite::Statement& q, int index, const QString& text);
// A meter's rows at a time: gateway, meter and time to ?1, ?2, ?3.
void BindMeterAt(SQLite::Statement& q, const QString& gatewayId, const QString& meter, const QString& time);
// A meter's rows in a range: gateway, meter, from and to to ?1 … ?4.
void BindMeterRange(SQLite::Statement& q, const QString& gatewayId, const QString& meter, const QString& from,
                    const QString& to);
QString TextOf(const SQLite::Column& column);
// An upper bound of times: the bound, or without one a text after every time text, so one
// statement serves both.
QString UpperBound(const QString& bound);

// Rounding on reading: power and energies to 3 decimals, temperature and cost to 2.
double Round3(double value);
double Round2(double value);
// The energy and cost of a row: to the decimals from 1 up, and below 1 to three
// significant digits (at most 9 decimals, below which a sum's leftover is 0), so that a minute's 0.0062 kWh or 0.0008 $
// is not read as 0.006 or 0.
double RoundFigure(double value, int decimals);
std::optional<double> Round3(const std::optional<double>& value);
std::optional<double> Round2(const std::optional<double>& value);
std::optional<double> RoundFigure(const std::optional<double>& value, int decimals);
// A column that may hold NULL, the store's unknown.
std::optional<double> OptionalOf(const SQLite::Column& column);
void BindOptional(SQLite::Statement& q, int index, const std::optional<double>& value);

// A stored row of one gateway and meter (their texts are the ones given) from a
// statement that selected the nine columns in their order, rounded on reading.
TCollectData ReadMeterRow(SQLite::Statement& q, const QString& gatewayId, const QString& meter);

// An all-meter or by-type total from a statement that selected
// CollectTime, sum(Power), <energy sum>, avg(Temperature), sum(Cost).
TCollectData ReadTotalRow(SQLite::Statement& q, const QString& gatewayId, qint32 type);

// Writes rows in array order (inside the caller's savepoint when there is one); a row
// of a stored identity replaces it. A failing row raises; the rows before it are written.
void WriteRows(StoreDb& db, TStoreTable table, const QList<TCollectData>& rows);
void WriteRow(StoreDb& db, TStoreTable table, const TCollectData& row);

} // namespace korvex
