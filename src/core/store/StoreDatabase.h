#pragma once
// The store's own plumbing: connections, savepoints, binding and reading rows.
#include "core/store/CollectData.h"
#include "core/store/StoreTables.h"
#include <QString>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <memory>
#include <string>

namespace korvex {

// The gateway's database, opened (WAL, synchronous=FULL) or taken from the
// connections kept between operations. Throws StoreError for an unsafe id and for a
// file that is not a database (after a message and an exception-log line), and
// SQLite::Exception when the file cannot be opened (a missing template).
SQLite::Database& OpenStore(const QString& gatewayId);
// The same connection, shared with whoever holds it beyond one operation.
std::shared_ptr<SQLite::Database> StoreConnection(const QString& gatewayId);

// Drops the kept connection of a path.
void ForgetConnection(const QString& path);

// A savepoint: the outermost one is a transaction, inner ones nest inside it, so an
// operation that writes may run inside another's. Rolled back unless released.
class StoreSavepoint {
public:
    explicit StoreSavepoint(SQLite::Database& db);
    ~StoreSavepoint();
    StoreSavepoint(const StoreSavepoint&) = delete;
    StoreSavepoint& operator=(const StoreSavepoint&) = delete;
    void release();

private:
    SQLite::Database& m_db;
    bool m_done = false;
};

// Statement text with the table's fixed name put in for every "%T".
std::string Sql(const char* pattern, TStoreTable table);

void Bind(SQLite::Statement& q, int index, const QString& text);
QString TextOf(const SQLite::Column& column);

// Rounding on reading: power and energies to 3 decimals, temperature and cost to 2.
double Round3(double value);
double Round2(double value);

// A stored row of one gateway and meter (their texts are the ones given) from a
// statement that selected the nine columns in their order, rounded on reading.
TCollectData ReadMeterRow(SQLite::Statement& q, const QString& gatewayId, const QString& meter);

// An all-meter or by-type total from a statement that selected
// CollectTime, sum(Power), <energy sum>, avg(Temperature), sum(Cost).
TCollectData ReadTotalRow(SQLite::Statement& q, const QString& gatewayId, qint32 type);

// Binds a row's nine values to ?1 … ?9.
void BindRow(SQLite::Statement& q, const TCollectData& row);

// Writes one row with its own statement (inside the caller's savepoint when there is one).
void InsertRowOn(SQLite::Database& db, TStoreTable table, const TCollectData& row);

} // namespace korvex
