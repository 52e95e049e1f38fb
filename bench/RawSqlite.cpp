#include "RawSqlite.h"
#include <stdexcept>

namespace korvex::bench {

namespace {

void Check(sqlite3* db, int rc, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

int Record(unsigned, void* context, void* statement, void*)
{
    static_cast<std::vector<std::string>*>(context)->emplace_back(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
    return 0;
}

} // namespace

RawDb::RawDb(const std::string& path)
{
    Check(m_db, sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr), path.c_str());
    // As the store's connections run.
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");
    sqlite3_busy_timeout(m_db, 5000);
}

RawDb::~RawDb()
{
    for (const auto& [sql, statement] : m_statements)
        sqlite3_finalize(statement);
    sqlite3_close(m_db);
}

sqlite3_stmt* RawDb::statement(const char* sql)
{
    sqlite3_stmt*& statement = m_statements[sql];
    if (!statement)
        Check(m_db, sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr), sql);
    return statement;
}

void RawDb::exec(const char* sql)
{
    Check(m_db, sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), sql);
}

void BindText(sqlite3_stmt* q, int index, const std::string& text)
{
    sqlite3_bind_text(q, index, text.data(), int(text.size()), SQLITE_STATIC);
}

double StepAll(sqlite3_stmt* q)
{
    double total = 0;
    const int columns = sqlite3_column_count(q);
    while (sqlite3_step(q) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(q, i)) {
            case SQLITE_INTEGER:
                total += double(sqlite3_column_int64(q, i));
                break;
            case SQLITE_FLOAT:
                total += sqlite3_column_double(q, i);
                break;
            case SQLITE_TEXT:
                total += double(sqlite3_column_text(q, i)[0]) + sqlite3_column_bytes(q, i);
                break;
            default:
                break;
            }
        }
    }
    sqlite3_reset(q);
    return total;
}

std::vector<std::string> StatementsRun(sqlite3* db, const std::function<void()>& run)
{
    std::vector<std::string> texts;
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &Record, &texts);
    try {
        run();
    } catch (...) {
        sqlite3_trace_v2(db, 0, nullptr, nullptr);
        throw;
    }
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    return texts;
}

} // namespace korvex::bench
