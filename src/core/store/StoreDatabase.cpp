#include "core/store/StoreDatabase.h"
#include "core/common/AppPaths.h"
#include "core/common/Calendar.h"
#include "core/common/Clock.h"
#include "core/common/Logging.h"
#include "core/common/TextUtils.h"
#include "core/store/DatabaseFiles.h"
#include "core/store/FileAccess.h"
#include "core/store/FileWatch.h"
#include "core/store/RollUp.h"
#include "core/store/StoreMigration.h"
#include "core/store/TypeSpans.h"
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

namespace korvex {

namespace {

// One connection per file, kept between operations: opening a file and setting it up
// costs more than most of the queries run on it, and so does preparing a statement.
// Nothing read from the database is kept; every operation queries afresh. Keyed by
// application folder and gateway, so that a call only asks the file's watch whether it
// is still there. The store runs on one thread.
struct Connection {
    std::unique_ptr<FileWatch> watch;
    std::shared_ptr<StoreDb> db;
    // The log and shared-memory files the connection opened beside the database.
    std::optional<FileId> wal, shm;
};
using ConnectionMap = std::map<QString, Connection>;
ConnectionMap& Connections()
{
    thread_local ConnectionMap connections;
    return connections;
}

// Closes the connection of a file that vanished. Its log and shared-memory files still
// carry the name; left there, the log would be replayed into the next file of that
// name. A file that vanishes in the middle of a run cannot take the rest of it.
void Drop(Connection& c)
{
    const QString path = c.db->path();
    if (c.db.use_count() > 1)
        throw StoreError(QStringLiteral("%1 vanished while it was in use").arg(path));
    c.db.reset();
    for (const auto& [tail, id] : {std::pair{"-wal", c.wal}, std::pair{"-shm", c.shm}}) {
        const QString journal = path + QLatin1StringView(tail);
        if (id && IdOf(journal) == id)
            QFile::remove(journal);
    }
}

// With the unversioned layout kept (its migration failed), a write of a stored
// identity still replaces the row: these triggers live only in this connection.
void ReplaceByIdentity(StoreDb& db)
{
    for (const TStoreTable table : AllStoreTables)
        db.exec(Sql("CREATE TEMP TRIGGER %T_Replace BEFORE INSERT ON main.%T BEGIN"
                    " DELETE FROM %T WHERE ZQ52G_ID = NEW.ZQ52G_ID AND ZQ52T_ID = NEW.ZQ52T_ID"
                    " AND CollectTime = NEW.CollectTime; END",
                    table)
                    .c_str());
}

} // namespace

namespace {

SQLite::Database Connect(const QString& path, bool writable)
{
    if (!writable) {
        const ReadOnlyOpening opening = ReadOnlyOpen(path);
        return SQLite::Database(opening.name, opening.flags);
    }
    // Read-write without create: a file the template copy did not make stays missing.
    return SQLite::Database(QFile::encodeName(path).toStdString(), SQLite::OPEN_READWRITE);
}

} // namespace

StoreDb::StoreDb(const QString& path, bool keyed, bool writable)
    : m_path(path), m_db(Connect(path, writable)), m_keyed(keyed), m_writable(writable)
{
    m_db.setBusyTimeout(5000);
    if (!writable)
        return; // the journal mode is the file's; setting it would write
    m_db.exec("PRAGMA journal_mode=WAL");
    m_db.exec("PRAGMA synchronous=FULL");
    if (!keyed)
        ReplaceByIdentity(*this);
}

void StoreDb::requireWritable() const
{
    if (!m_writable)
        throw StoreError(QStringLiteral("%1 is open for reading only: the file or its folder cannot be written")
                             .arg(QDir::toNativeSeparators(m_path)));
}

StoreQuery StoreDb::query(const std::string& sql)
{
    return m_statements.get(m_db, sql);
}

StoreQuery StoreDb::query(const char* pattern, TStoreTable table)
{
    return query(Sql(pattern, table));
}

void StoreDb::exec(const char* sql)
{
    m_db.exec(sql);
}

std::shared_ptr<StoreDb> OpenStore(const QString& gatewayId)
{
    const QString fileName = DatabaseFileName(gatewayId);
    const QString key = AppDirectory() + u'\n' + gatewayId;
    ConnectionMap& connections = Connections();
    const auto kept = connections.find(key);
    if (kept != connections.end()) {
        if (kept->second.watch->vanished()) {
            // A file removed or replaced behind our back must not live on in a kept connection.
            Drop(kept->second);
            connections.erase(kept);
        } else if (!kept->second.db->writable() && kept->second.db.use_count() == 1
                   && StoreFileWritable(kept->second.db->path())) {
            connections.erase(kept); // made writable again: opened again to be written
        } else {
            return kept->second.db;
        }
    }
    const QString path = DatabaseConnectionString(fileName);
    const LayoutCheck layout = BringToCurrentLayout(path);
    // Watched from before it is opened, so that nothing in between goes unnoticed.
    Connection opened{std::make_unique<FileWatch>(path),
                      std::make_shared<StoreDb>(path, layout.keyed, StoreFileWritable(path)),
                      {},
                      {}};
    opened.wal = IdOf(path + QStringLiteral("-wal"));
    opened.shm = IdOf(path + QStringLiteral("-shm"));
    std::shared_ptr<StoreDb> db = opened.db;
    connections.insert_or_assign(key, std::move(opened));
    // The current periods of a file of the first layout added up rows the migration
    // mended, and the runs of either older layout rolled up only some of the weeks. A row
    // dated after tomorrow is no measurement to roll up.
    if (layout.migratedFrom == 0)
        RollUpEveryMeter(gatewayId, DateTimeToText(Now().addDays(1)));
    if (layout.migratedFrom)
        RollUpEveryMetersWeeks(gatewayId, DateTimeToText(Now().addDays(1)));
    return db;
}

void ReleaseDatabaseConnections()
{
    Connections().clear();
}

namespace {

thread_local StoreCommitListener* commitListener = nullptr;

std::string Statement(const char* verb, const char* name)
{
    return std::string(verb) + name;
}

} // namespace

void SetStoreCommitListener(StoreCommitListener* listener)
{
    commitListener = listener;
}

StoreCommitListener* CurrentStoreCommitListener()
{
    return commitListener;
}

void StoreDb::openSavepoint(const char* name)
{
    m_db.exec(Statement("SAVEPOINT ", name));
    m_marks.push_back(m_written.size());
}

void StoreDb::releaseSavepoint(const char* name)
{
    if (m_marks.size() > 1) {
        m_db.exec(Statement("RELEASE ", name));
        m_marks.pop_back();
        return;
    }
    StoreCommitListener* listener = m_written.isEmpty() ? nullptr : commitListener;
    if (listener)
        listener->committing(m_written);
    try {
        m_db.exec(Statement("RELEASE ", name));
    } catch (...) {
        // Still open: the caller rolls it back.
        if (listener)
            listener->commitEnded(false);
        throw;
    }
    m_marks.clear();
    m_written.clear();
    if (listener)
        listener->commitEnded(true);
}

void StoreDb::rollBackToSavepoint(const char* name)
{
    m_db.exec(Statement("ROLLBACK TO ", name));
    if (!m_marks.empty())
        m_written.resize(m_marks.back());
    releaseSavepoint(name);
}

void StoreDb::rollBackAll()
{
    try {
        m_db.exec("ROLLBACK");
    } catch (const std::exception&) {
    }
    m_marks.clear();
    m_written.clear();
}

void StoreDb::recordWritten(TStoreTable table, const QList<TCollectData>& rows)
{
    if (commitListener && !rows.isEmpty())
        m_written.append(TWrittenRows{table, rows});
}

StoreSavepoint::StoreSavepoint(StoreDb& db) : m_db(db)
{
    m_db.requireWritable();
    m_db.openSavepoint("store");
}

StoreSavepoint::~StoreSavepoint()
{
    if (m_done)
        return;
    try {
        m_db.rollBackToSavepoint("store");
    } catch (const SQLite::Exception& e) {
        WriteExceptionLog(QStringLiteral("StoreSavepoint rollback raise:'") + QString::fromUtf8(e.what()) + u'\'');
    }
}

void StoreSavepoint::release()
{
    m_db.releaseSavepoint("store");
    m_done = true;
}

namespace {

void ReplaceAll(std::string& s, std::string_view mark, std::string_view text)
{
    for (size_t at = s.find(mark); at != std::string::npos; at = s.find(mark, at + text.size()))
        s.replace(at, mark.size(), text);
}

} // namespace

std::string Sql(const char* pattern, TStoreTable table)
{
    std::string s(pattern);
    ReplaceAll(s, "%T", TableName(table));
    return s;
}

std::string NetTotalsSql(const char* pattern, TStoreTable table)
{
    std::string s(pattern);
    ReplaceAll(s, "%NET", "sum(Power * Type), sum(Energy * Type), avg(Temperature), sum(Cost * Type)");
    ReplaceAll(s, "%T", TableName(table));
    return s;
}

void Bind(SQLite::Statement& q, int index, const QString& text)
{
    q.bind(index, text.toStdString());
}

QString UpperBound(const QString& bound)
{
    return bound.isEmpty() ? QStringLiteral("\u00FF") : bound;
}

void BindMeterAt(SQLite::Statement& q, const QString& gatewayId, const QString& meter, const QString& time)
{
    Bind(q, 1, gatewayId);
    Bind(q, 2, meter);
    Bind(q, 3, time);
}

void BindMeterRange(SQLite::Statement& q, const QString& gatewayId, const QString& meter, const QString& from,
                    const QString& to)
{
    BindMeterAt(q, gatewayId, meter, from);
    Bind(q, 4, to);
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

double RoundFigure(double value, int decimals)
{
    constexpr int MostDecimals = 9;
    const double magnitude = std::fabs(value);
    if (magnitude < 1 && magnitude > 0)
        decimals = std::clamp(2 - static_cast<int>(std::floor(std::log10(magnitude))), decimals, MostDecimals);
    return RoundOnRead(value, decimals, std::pow(10.0, decimals));
}

std::optional<double> Round3(const std::optional<double>& value)
{
    return value ? std::optional<double>(Round3(*value)) : std::nullopt;
}

std::optional<double> Round2(const std::optional<double>& value)
{
    return value ? std::optional<double>(Round2(*value)) : std::nullopt;
}

std::optional<double> RoundFigure(const std::optional<double>& value, int decimals)
{
    return value ? std::optional<double>(RoundFigure(*value, decimals)) : std::nullopt;
}

std::optional<double> OptionalOf(const SQLite::Column& column)
{
    return column.isNull() ? std::nullopt : std::optional<double>(column.getDouble());
}

void BindOptional(SQLite::Statement& q, int index, const std::optional<double>& value)
{
    if (value)
        q.bind(index, *value);
    else
        q.bind(index);
}

namespace {

void ReadValues(SQLite::Statement& q, TCollectData& r)
{
    r.CollectTime = TextOf(q.getColumn(2));
    r.Power = Round3(OptionalOf(q.getColumn(3)));
    r.SumEnergy = Round3(q.getColumn(4).getDouble());
    r.Energy = RoundFigure(OptionalOf(q.getColumn(5)), 3);
    r.Temperature = Round2(OptionalOf(q.getColumn(6)));
    r.Cost = RoundFigure(OptionalOf(q.getColumn(7)), 2);
    r.Type = q.getColumn(8).getInt();
}

// The UTF-8 of a row's texts, kept beside the statement while it runs (the bind does
// not copy), made again only when a text differs from the row before's.
struct RowTexts {
    QString gateway, meter;
    std::string gatewayBytes, meterBytes, timeBytes;
};

void Utf8Into(std::string& bytes, const QString& text)
{
    bytes.resize(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x80) {
            bytes = text.toStdString();
            return;
        }
        bytes[size_t(i)] = char(c);
    }
}

void BindRow(SQLite::Statement& q, const TCollectData& row, RowTexts& texts)
{
    if (texts.gatewayBytes.empty() || texts.gateway != row.ZQ52G_ID) {
        texts.gateway = row.ZQ52G_ID;
        Utf8Into(texts.gatewayBytes, row.ZQ52G_ID);
    }
    if (texts.meterBytes.empty() || texts.meter != row.ZQ52T_ID) {
        texts.meter = row.ZQ52T_ID;
        Utf8Into(texts.meterBytes, row.ZQ52T_ID);
    }
    Utf8Into(texts.timeBytes, row.CollectTime);
    q.bindNoCopy(1, texts.gatewayBytes);
    q.bindNoCopy(2, texts.meterBytes);
    q.bindNoCopy(3, texts.timeBytes);
    BindOptional(q, 4, row.Power);
    q.bind(5, row.SumEnergy);
    BindOptional(q, 6, row.Energy);
    BindOptional(q, 7, row.Temperature);
    BindOptional(q, 8, row.Cost);
    q.bind(9, row.Type);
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
    // SQL's sum and avg skip NULLs and are NULL only when every part is.
    r.Power = Round3(OptionalOf(q.getColumn(1)));
    r.Energy = RoundFigure(OptionalOf(q.getColumn(2)), 3);
    r.Temperature = Round2(OptionalOf(q.getColumn(3)));
    r.Cost = RoundFigure(OptionalOf(q.getColumn(4)), 2);
    r.Type = type;
    return r;
}

void WriteRows(StoreDb& db, TStoreTable table, const QList<TCollectData>& rows)
{
    if (!db.inTransaction()) {
        // A transaction of its own, so that the commit listener hears of the rows.
        StoreSavepoint own(db);
        try {
            WriteRows(db, table, rows);
        } catch (...) {
            own.release();
            throw;
        }
        own.release();
        return;
    }
    // Spans first: should a row fail, the ones before it are covered.
    WidenTypeSpans(db, table, rows);
    StoreQuery q = db.query("INSERT OR REPLACE INTO %T VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)", table);
    qsizetype written = 0;
    RowTexts texts;
    try {
        for (const TCollectData& row : rows) {
            BindRow(*q, row, texts);
            q->exec();
            q->reset();
            ++written;
        }
    } catch (...) {
        db.recordWritten(table, rows.first(written));
        throw;
    }
    db.recordWritten(table, rows);
}

void WriteRow(StoreDb& db, TStoreTable table, const TCollectData& row)
{
    WriteRows(db, table, {row});
}

} // namespace korvex
