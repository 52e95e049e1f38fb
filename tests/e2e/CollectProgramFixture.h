#pragma once
// korvex-collect and korvex-gateway-sim as a user starts them, from the runnable folder.
#include "E2EFixture.h"
#include "SimulatorProcess.h"
#include "core/process/ExitCodes.h"
#include <QProcess>
#include <csignal>

namespace korvex::test {

inline QString Program(const char* name)
{
    return QStringLiteral(KORVEX_TEST_RUN_DIR "/") + T(name);
}

struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
};

// The lines of a program's standard error but the warning to set the gateway's clock: the
// simulator's clock stands at its start while this computer's runs on, so it may come.
inline QString WithoutClockToSet(const QString& err)
{
    QStringList lines = err.split(u'\n');
    lines.removeIf([](const QString& line) { return line.contains(QStringLiteral("set the gateway's clock")); });
    return lines.join(u'\n');
}

// On the N-th address of the test process.
template <int N>
class CollectProgram : public ::testing::Test {
protected:
    const QString Address = TestAddress(N);
    const quint16 DiscoveryPort = TestPort();

    void SetUp() override
    {
        EnsureApplication();
        ConfigureGateway(Id, Mac, Address, 3);
        WriteNetwork(T("Discovery"), T("Port"), QString::number(DiscoveryPort));
    }
    void startSimulator(const QStringList& faults = {})
    {
        sim.start(Program("korvex-gateway-sim"),
                  QStringList{T("--address"), Address, T("--id"), Id, T("--mac"), Mac, T("--meters"), T("3"),
                              T("--start"), T(StartText), T("--speed"), T("0"), T("--discovery-port"),
                              QString::number(DiscoveryPort)}
                      + faults);
    }
    Finished collect(const QStringList& arguments,
                     const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        QProcess p;
        p.setProcessEnvironment(environment);
        p.start(Program("korvex-collect"), QStringList{T("--home"), home.path()} + arguments);
        EXPECT_TRUE(p.waitForFinished(30000));
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                QString::fromLocal8Bit(p.readAllStandardError())};
    }

    inline static const QString Id = QStringLiteral("00000001");
    inline static const QString Mac = QStringLiteral("00-04-A3-99-00-20");
    TempHome home;
    SimulatorProcess sim;
};

// Every row of every table, in key order: what a reader of the file sees.
inline QString DatabaseRows(const QString& path)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement tables(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    QString rows;
    while (tables.executeStep()) {
        const std::string table = tables.getColumn(0).getString();
        SQLite::Statement q(db, "SELECT * FROM " + table + " ORDER BY 1, 2, 3");
        while (q.executeStep()) {
            rows += QString::fromStdString(table);
            for (int c = 0; c < q.getColumnCount(); ++c)
                rows += u'|' + QString::fromStdString(q.getColumn(c).getString());
            rows += u'\n';
        }
    }
    return rows;
}

inline QString IntegrityCheck(const QString& path)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    return QString::fromStdString(db.execAndGet("PRAGMA integrity_check").getString());
}

// korvex-collect running on, its output gathered as it comes.
class RunningCollector {
public:
    ~RunningCollector()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    void start(const QString& home, const QStringList& arguments,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        process.setProcessEnvironment(environment);
        process.start(Program("korvex-collect"), QStringList{QStringLiteral("--home"), home} + arguments);
        EXPECT_TRUE(process.waitForStarted(5000));
    }
    // Until what it wrote (standard output, then standard error) holds the text that many times.
    bool waitFor(const QString& text, int times = 1, int milliseconds = 20000)
    {
        return RunUntil(
            [&] {
                read();
                return (out + err).count(text) >= times;
            },
            milliseconds);
    }
    // Reads what comes for a while.
    void idle(int milliseconds) { waitFor(QStringLiteral("\x01"), 1, milliseconds); }
    void read()
    {
        process.waitForReadyRead(20);
        out += QString::fromLocal8Bit(process.readAllStandardOutput());
        err += QString::fromLocal8Bit(process.readAllStandardError());
    }
    // Sends the signal and waits for the end; the exit code, -1 when it did not end.
    int stop(int signalNumber)
    {
        ::kill(static_cast<pid_t>(process.processId()), signalNumber);
        if (!process.waitForFinished(10000))
            return -1;
        read();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QProcess process;
    QString out;
    QString err;
};

} // namespace korvex::test
