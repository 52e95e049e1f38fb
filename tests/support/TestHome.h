#pragma once
// Shared test fixtures: a throw-away application folder, a settable clock and a
// message service that records what would have been shown. A message box or an
// exception-log line that the test did not take fails the test.
#include "TestNet.h"
#include "core/common/AppPaths.h"
#include "core/common/Clock.h"
#include "core/common/IniFile.h"
#include "core/common/Logging.h"
#include "core/common/MessageService.h"
#include "core/common/Secrets.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>

namespace korvex::test {

// An application folder in a temporary directory, the build's runnable folder as
// resource folder (or an empty one), and a key file of its own. Its Network.ini
// points discovery at the loopback broadcast, so no test ever reaches the network,
// and at a port of the test's own, so no gateway of another run ever answers.
class TempHome {
public:
    enum class Resources { Shipped, None };

    explicit TempHome(Resources resources = Resources::Shipped)
    {
        EXPECT_TRUE(m_dir.isValid());
        SetAppDirectory(m_dir.path());
        if (resources == Resources::Shipped) {
            SetResourceDirectory(QStringLiteral(KORVEX_TEST_RUN_DIR));
        } else {
            QDir().mkpath(file(QStringLiteral("no-resources")));
            SetResourceDirectory(file(QStringLiteral("no-resources")));
        }
        SetSecretKeyFile(m_dir.filePath(QStringLiteral("config/secret.key")));
        SetLogPolicy(LogPolicy());
        WriteIniEntries(
            {{QStringLiteral("Discovery"), QStringLiteral("BroadcastAddress"), QStringLiteral("127.255.255.255")},
             {QStringLiteral("Discovery"), QStringLiteral("Port"), QString::number(m_discoveryPort)}},
            SettingsFilePath(QStringLiteral("Network.ini")));
    }
    ~TempHome()
    {
        const QString rest = freshExceptionLog(nullptr);
        if (!rest.isEmpty())
            ADD_FAILURE() << "unexpected exception-log lines:\n" << rest.toStdString();
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;
    QString path() const { return m_dir.path(); }
    QString file(const QString& relative) const { return m_dir.filePath(relative); }
    // Writes a file inside the folder (folders made as needed). A Network.ini written
    // this way loses the loopback discovery section; writeNetworkIni keeps it.
    void write(const QString& relative, const QByteArray& content) const
    {
        const QString p = file(relative);
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    void writeNetworkIni(const QByteArray& content) const
    {
        write(QStringLiteral("inifiles/Network.ini"), content + "\n[Discovery]\nBroadcastAddress=127.255.255.255\nPort="
                                                          + QByteArray::number(m_discoveryPort) + '\n');
    }
    // The discovery port its Network.ini names.
    quint16 discoveryPort() const { return m_discoveryPort; }
    QByteArray read(const QString& relative) const
    {
        QFile f(file(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Every exception-log file of the folder, in name order.
    QString exceptionLog() const { return logFiles(QStringLiteral("Except*")); }
    // Every communication-log file of the folder, in name order.
    QString commLog() const { return logFiles(QStringLiteral("Log*")); }
    // Every run-log file of the folder (link events, what a program reported), in name order.
    QString runLog() const { return logFiles(QStringLiteral("Run*")); }
    // The communication log is written from now on, as with [Log] Communication=1.
    void logFrames() const
    {
        LogPolicy policy = CurrentLogPolicy();
        policy.frames = true;
        SetLogPolicy(policy);
    }
    // The exception-log lines written since the last take; the test expected them.
    QString takeExceptionLog() { return freshExceptionLog(&m_exceptionLogTaken); }

private:
    // What each day's exception log holds beyond what was taken of it, so that a day's
    // file that the log's trim removed costs no later line. taken: updated when given.
    QString freshExceptionLog(QMap<QString, qsizetype>* taken) const
    {
        QStringList files;
        QDirIterator it(file(QStringLiteral("log")), {QStringLiteral("Except*")}, QDir::Files);
        while (it.hasNext())
            files << QDir(m_dir.path()).relativeFilePath(it.next());
        files.sort();
        QString fresh;
        for (const QString& f : files) {
            const QString content = QString::fromUtf8(read(f));
            fresh += content.mid(m_exceptionLogTaken.value(f));
            if (taken)
                (*taken)[f] = content.size();
        }
        return fresh;
    }
    QString logFiles(const QString& pattern) const
    {
        QStringList files;
        QDirIterator it(file(QStringLiteral("log")), {pattern}, QDir::Files);
        while (it.hasNext())
            files << it.next();
        files.sort();
        QString all;
        for (const QString& f : files)
            all += QString::fromUtf8(read(QDir(m_dir.path()).relativeFilePath(f)));
        return all;
    }

    QTemporaryDir m_dir;
    quint16 m_discoveryPort = TestPort();
    QMap<QString, qsizetype> m_exceptionLogTaken; // by file
};

// Keys of one section of SystemBasic.ini, written as a person edits the file.
using KeyValues = QList<QPair<QString, QString>>;
inline void WriteSystemBasicSection(const QString& section, const KeyValues& values)
{
    IniEntries entries;
    for (const auto& [key, value] : values)
        entries.append({section, key, value});
    WriteIniEntries(entries, SettingsFilePath(QStringLiteral("SystemBasic.ini")));
}

// Holds "now" at a fixed time for its lifetime.
class FixedClock {
public:
    explicit FixedClock(const QDateTime& at) : m_now(at)
    {
        SetClock([this] { return m_now; });
    }
    ~FixedClock() { SetClock({}); }
    void set(const QDateTime& at) { m_now = at; }
    void advanceSecs(qint64 s) { m_now = m_now.addSecs(s); }

private:
    QDateTime m_now;
};

// Records every message; confirmations answer with the queued answers (Yes when none).
// A message still in `shown` when it ends was not expected, and fails the test.
class RecordingMessages : public MessageService {
public:
    RecordingMessages() { SetMessageService(this); }
    ~RecordingMessages() override
    {
        SetMessageService(nullptr);
        if (!shown.isEmpty())
            ADD_FAILURE() << "unexpected messages: " << shown.join(QStringLiteral(" | ")).toStdString();
    }
    RecordingMessages(const RecordingMessages&) = delete;
    RecordingMessages& operator=(const RecordingMessages&) = delete;
    void showMessage(const QString& text) override { shown << text; }
    // The messages shown since the last take; the test expected them.
    QStringList take() { return std::exchange(shown, {}); }
    bool confirm(const QString& text) override
    {
        asked << text;
        return answers.isEmpty() ? true : answers.takeFirst();
    }
    QStringList shown;
    QStringList asked;
    QList<bool> answers;
};

} // namespace korvex::test
