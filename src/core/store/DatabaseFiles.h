#pragma once
#include <QString>
#include <stdexcept>

namespace korvex {

// Raised for a gateway id that cannot name a database file, or a file that is not a database.
class StoreError : public std::runtime_error {
public:
    // Told: the store has shown the message and written its exception-log line itself
    // (a file it refuses), so whoever catches it adds neither.
    enum class Reporting { ToCaller, Told };
    explicit StoreError(const QString& message, Reporting reporting = Reporting::ToCaller)
        : std::runtime_error(message.toStdString()), m_reporting(reporting)
    {}
    QString message() const { return QString::fromStdString(what()); }
    bool alreadyReported() const { return m_reporting == Reporting::Told; }

private:
    Reporting m_reporting;
};

// A gateway id names a file: only letters, digits, '_', '.' and '-', not starting
// with '.', 1 to 64 characters.
bool IsSafeGatewayId(const QString& gatewayId);

// "KoData_" + id + ".db"; throws StoreError for an id that IsSafeGatewayId refuses.
QString DatabaseFileName(const QString& gatewayId);

// Makes sure data/<fileName> exists (copied from the template when it does not) and
// returns its path, whether or not the copy succeeded.
QString DatabaseConnectionString(const QString& fileName);

// Copies Model/<templateName> of the resource folder to data/<fileName> of the
// application folder; true when a copy was made. Shows "The file [..] does not exist!"
// when the template is missing, "Creating the file [..] failed!" when the copy fails.
// The copy appears under its name whole or not at all.
bool CreateDatabaseFromTemplate(const QString& templateName, const QString& fileName);

// Writes source's bytes to a temporary file beside target, flushes them to disk and
// links it under target's name: nothing is overwritten and no half-written file ever
// carries the name. The file has the mode a new file gets under the umask. False when
// any step fails or target exists.
bool CopyFileWhole(const QString& source, const QString& target);

// Closes the connections the store keeps open between operations (one per file).
void ReleaseDatabaseConnections();

// The text of a store operation's failure for the gateway, naming its file where the
// error does not (SQLite's own: a damaged page, a disk error).
QString StoreFailureText(const std::exception& e, const QString& gatewayId);

} // namespace korvex
