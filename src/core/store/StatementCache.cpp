#include "core/store/StatementCache.h"

namespace korvex {

StoreQuery::StoreQuery(SQLite::Statement& cached, bool& busy) : m_statement(&cached), m_busy(&busy)
{
    busy = true;
}

StoreQuery::StoreQuery(std::unique_ptr<SQLite::Statement> own) : m_statement(own.get()), m_own(std::move(own)) {}

StoreQuery::~StoreQuery()
{
    if (!m_busy)
        return;
    // The error a failed step left is the caller's to see; here it only has to go.
    m_statement->tryReset();
    *m_busy = false;
}

StoreQuery StatementCache::get(SQLite::Database& db, const std::string& sql)
{
    auto found = m_entries.find(sql);
    if (found == m_entries.end())
        found = m_entries.emplace(sql, std::make_unique<Entry>(db, sql)).first;
    Entry& entry = *found->second;
    if (entry.busy)
        return StoreQuery(std::make_unique<SQLite::Statement>(db, sql));
    return StoreQuery(entry.statement, entry.busy);
}

} // namespace korvex
