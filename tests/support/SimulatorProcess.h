#pragma once
// korvex-gateway-sim as a program of its own, as a user starts it, until the test ends.
#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

namespace korvex::test {

class SimulatorProcess {
public:
    ~SimulatorProcess() { stop(); }
    // Starts the program and waits until it says it listens ("gateway <id> on …").
    void start(const QString& program, const QStringList& arguments)
    {
        m_process.start(program, arguments);
        ASSERT_TRUE(m_process.waitForStarted(5000)) << program.toStdString();
        QDeadlineTimer deadline(5000);
        while (!m_process.canReadLine() && !deadline.hasExpired())
            m_process.waitForReadyRead(100);
        const QString first = QString::fromLocal8Bit(m_process.readLine());
        ASSERT_TRUE(first.startsWith(QStringLiteral("gateway "))) << first.toStdString();
    }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
};

} // namespace korvex::test
