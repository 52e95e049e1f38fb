#include "core/store/StoreDatabase.h"
#include "core/common/AppPaths.h"
#include "core/common/Logging.h"
#include "core/common/MessageService.h"
#include "core/common/MessageTips.h"
#include "core/common/TextUtils.h"
#include "core/store/DatabaseFiles.h"
#include <QFileInfo>
#include <cmath>
#include <map>
#include <memory>
#include <sqlite3.h>

namespace korvex {

namespace {

// One connection per file, kept between operations: opening a file and setting it up
// costs more than most of the queries run on it. Nothing read from the database is
// kept; every operation queries afresh. Keyed by application folder and gateway, so
// that a call needs one existence test instead of resolving the path. The store runs
// on one thread.
struct Connection {
    QString path;
    std::shared_ptr<SQLite::Database> db;
};
using ConnectionMap = std::map<QString, Connection>;
ConnectionMap& Connections()
{
    thread_local ConnectionMap connections;
    return connections;
}

bool IsNotADatabase(const SQLite::Exception& e)
{
    const int code = e.getErrorCode() & 0xFF;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

[[noreturn]] void RefuseFile(const QString& path, const QString& reason)
{
    const QString name = QFileInfo(path).fileName();
    ShowMessage(MessageTips.DealDataTheFile + QStringLiteral(" [") + name + QStringLiteral("] ") + reason);
    WriteExceptionLog(QStringLiteral("OpenStore(") + path + QStringLiteral(") raise:'") + reason + u'\'');
    throw StoreError(QStringLiteral("%1: %2").arg(path, reason));
}

std::shared_ptr<SQLite::Database> Open(const QString& path)
{
    // Read-write without create: a file the template copy did not make stays missing.
    auto db = std::make_shared<SQLite::Database>(QFile::encodeName(path).toStdString(), SQLite::OPEN_READWRITE);
    db->setBusyTimeout(5000);
    // Looked at before anything is written: a file that is not one of ours (an empty
    // file is an empty database to SQLite) is reported and left exactly as it is.
    bool ours = false;
    try {
        SQLite::Statement q(*db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'SecondData'");
        ours = q.executeStep() && q.getColumn(0).getInt() == 1;
    } catch (const SQLite::Exception& e) {
        if (!IsNotADatabase(e))
            throw;
        RefuseFile(path, QString::fromUtf8(e.what()));
    }
    if (!ours)
        RefuseFile(path, QStringLiteral("holds no measurement tables"));
    db->exec("PRAGMA journal_mode=WAL");
    db->exec("PRAGMA synchronous=FULL");
    return db;
}

} // namespace

SQLite::Database& OpenStore(const QString& gatewayId)
{
    return *StoreConnection(gatewayId);
}

std::shared_ptr<SQLite::Database> StoreConnection(const QString& gatewayId)
{
    const QString fileName = DatabaseFileName(gatewayId);
    const QString key = AppDirectory() + u'\n' + gatewayId;
    ConnectionMap& connections = Connections();
    const auto kept = connections.find(key);
    if (kept != connections.end() && QFileInfo::exists(kept->second.path))
        return kept->second.db;
    const QString path = DatabaseConnectionString(fileName);
    Connection opened{path, Open(path)};
    connections.insert_or_assign(key, opened);
    return opened.db;
}

void ForgetConnection(const QString& path)
{
    std::erase_if(Connections(), [&](const auto& entry) { return entry.second.path == path; });
}

void ReleaseDatabaseConnections()
{
    Connections().clear();
}

StoreSavepoint::StoreSavepoint(SQLite::Database& db) : m_db(db)
{
    m_db.exec("SAVEPOINT store");
}

StoreSavepoint::~StoreSavepoint()
{
    if (m_done)
        return;
    try {
        m_db.exec("ROLLBACK TO store");
        m_db.exec("RELEASE store");
    } catch (const SQLite::Exception& e) {
        WriteExceptionLog(QStringLiteral("StoreSavepoint rollback raise:'") + QString::fromUtf8(e.what()) + u'\'');
    }
}

void StoreSavepoint::release()
{
    m_db.exec("RELEASE store");
    m_done = true;
}

std::string Sql(const char* pattern, TStoreTable table)
{
    std::string s(pattern);
    const std::string name = TableName(table);
    for (size_t at = s.find("%T"); at != std::string::npos; at = s.find("%T", at + name.size()))
        s.replace(at, 2, name);
    return s;
}

void Bind(SQLite::Statement& q, int index, const QString& text)
{
    q.bind(index, text.toStdString());
}

QString TextOf(const SQLite::Column& column)
{
    return QString::fromUtf8(column.getText());
}

namespace {

// RoundHalfEven works on the decimal text of the value, which is exact but slow for
// the thousands of values a page reads. Away from a tie the binary product rounds the
// same way, and an integer divided by a power of ten is the double nearest the decimal,
// the very value RoundHalfEven returns; near a tie, or for large values, it decides.
double RoundOnRead(double value, int decimals, double scale)
{
    const double scaled = value * scale;
    if (!(std::fabs(scaled) < 1e9))
        return RoundHalfEven(value, decimals);
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) < 1e-6)
        return RoundHalfEven(value, decimals);
    return (fraction < 0.5 ? whole : whole + 1) / scale;
}

} // namespace

double Round3(double value)
{
    return RoundOnRead(value, 3, 1e3);
}

double Round2(double value)
{
    return RoundOnRead(value, 2, 1e2);
}

namespace {

void ReadValues(SQLite::Statement& q, TCollectData& r)
{
    r.CollectTime = TextOf(q.getColumn(2));
    r.Power = Round3(q.getColumn(3).getDouble());
    r.SumEnergy = Round3(q.getColumn(4).getDouble());
    r.Energy = Round3(q.getColumn(5).getDouble());
    r.Temperature = Round2(q.getColumn(6).getDouble());
    r.Cost = Round2(q.getColumn(7).getDouble());
    r.Type = q.getColumn(8).getInt();
}

} // namespace

TCollectData ReadMeterRow(SQLite::Statement& q, const QString& gatewayId, const QString& meter)
{
    TCollectData r;
    r.ZQ52G_ID = gatewayId;
    r.ZQ52T_ID = meter;
    ReadValues(q, r);
    return r;
}

TCollectData ReadTotalRow(SQLite::Statement& q, const QString& gatewayId, qint32 type)
{
    TCollectData r;
    r.ZQ52G_ID = gatewayId;
    r.CollectTime = TextOf(q.getColumn(0));
    r.Power = Round3(q.getColumn(1).getDouble());
    r.Energy = Round3(q.getColumn(2).getDouble());
    r.Temperature = Round2(q.getColumn(3).getDouble());
    r.Cost = Round2(q.getColumn(4).getDouble());
    r.Type = type;
    return r;
}

void BindRow(SQLite::Statement& q, const TCollectData& row)
{
    Bind(q, 1, row.ZQ52G_ID);
    Bind(q, 2, row.ZQ52T_ID);
    Bind(q, 3, row.CollectTime);
    q.bind(4, row.Power);
    q.bind(5, row.SumEnergy);
    q.bind(6, row.Energy);
    q.bind(7, row.Temperature);
    q.bind(8, row.Cost);
    q.bind(9, row.Type);
}

void InsertRowOn(SQLite::Database& db, TStoreTable table, const TCollectData& row)
{
    SQLite::Statement q(db, Sql("INSERT INTO %T VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)", table));
    BindRow(q, row);
    q.exec();
}

} // namespace korvex
