#pragma once
// The raw side of the store's benchmarks: plain C against libsqlite3, the statement
// texts the store runs, values bound from bytes made before the timing starts, every
// column of every row read once.
#include <functional>
#include <sqlite3.h>
#include <string>
#include <unordered_map>
#include <vector>

namespace korvex::bench {

// A connection of its own, with each statement prepared once and kept.
class RawDb {
public:
    explicit RawDb(const std::string& path);
    ~RawDb();
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    sqlite3* handle() const { return m_db; }
    // The statement of this text, prepared on its first use; reset and unbound.
    sqlite3_stmt* statement(const char* sql);
    void exec(const char* sql);

private:
    sqlite3* m_db = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> m_statements;
};

// The text's bytes, which stay where they are until the statement is reset.
void BindText(sqlite3_stmt* q, int index, const std::string& text);
// Steps through every row, reading each column once as the type it holds, and resets.
double StepAll(sqlite3_stmt* q);

// The texts of the statements a connection runs while `run` does, in order.
std::vector<std::string> StatementsRun(sqlite3* db, const std::function<void()>& run);

} // namespace korvex::bench
