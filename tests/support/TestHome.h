#pragma once
// Shared test fixtures: a throw-away application folder, a settable clock and a
// message service that records what would have been shown.
#include "core/common/AppPaths.h"
#include "core/common/Clock.h"
#include "core/common/IniFile.h"
#include "core/common/MessageService.h"
#include "core/common/Secrets.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korvex::test {

// An application folder in a temporary directory, the build's runnable folder as
// resource folder (or an empty one), and a key file of its own. Its Network.ini
// points discovery at the loopback broadcast, so no test ever reaches the network.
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
        WriteIniString(QStringLiteral("Discovery"), QStringLiteral("BroadcastAddress"),
                       QStringLiteral("127.255.255.255"), SettingsFilePath(QStringLiteral("Network.ini")));
    }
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
        write(QStringLiteral("inifiles/Network.ini"), content + "\n[Discovery]\nBroadcastAddress=127.255.255.255\n");
    }
    QByteArray read(const QString& relative) const
    {
        QFile f(file(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};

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
class RecordingMessages : public MessageService {
public:
    RecordingMessages() { SetMessageService(this); }
    ~RecordingMessages() override { SetMessageService(nullptr); }
    void showMessage(const QString& text) override { shown << text; }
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
