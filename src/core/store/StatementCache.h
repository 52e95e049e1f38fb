#pragma once
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <memory>
#include <string>
#include <unordered_map>

namespace korvex {

// One operation's use of a prepared statement. When it ends the statement is reset, so
// that no read snapshot or half-stepped result outlives the operation.
class StoreQuery {
public:
    ~StoreQuery();
    StoreQuery(const StoreQuery&) = delete;
    StoreQuery& operator=(const StoreQuery&) = delete;

    SQLite::Statement& operator*() const { return *m_statement; }
    SQLite::Statement* operator->() const { return m_statement; }

private:
    friend class StatementCache;
    StoreQuery(SQLite::Statement& cached, bool& busy);
    explicit StoreQuery(std::unique_ptr<SQLite::Statement> own);

    SQLite::Statement* m_statement;
    bool* m_busy = nullptr;
    std::unique_ptr<SQLite::Statement> m_own;
};

// The statements of one connection, each prepared the first time it is asked for and
// reused after. A statement asked for while it is still in use (an operation inside
// another) gets a copy of its own for that use.
class StatementCache {
public:
    StoreQuery get(SQLite::Database& db, const std::string& sql);

private:
    struct Entry {
        Entry(SQLite::Database& db, const std::string& sql) : statement(db, sql) {}
        SQLite::Statement statement;
        bool busy = false;
    };
    std::unordered_map<std::string, std::unique_ptr<Entry>> m_entries;
};

} // namespace korvex
