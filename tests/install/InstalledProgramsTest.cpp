// The programs as `cmake --install` lays them out in a prefix of their own: they find
// their resources at ../share/korvex, keep the user's folder under XDG_DATA_HOME, and
// write nothing beside themselves.
#include "../core/collect/EventLoop.h"
#include "SimulatorProcess.h"
#include "TestHome.h"
#include "TestNet.h"
#include "core/common/IniFile.h"
#include "core/common/Settings.h"
#include "core/process/ExitCodes.h"
#include "core/process/ProgramInfo.h"
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace korvex::test {
namespace {

QString T(const char* text)
{
    return QString::fromUtf8(text);
}

struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
};

// Every file below a folder, as paths relative to it.
QStringList FilesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        EnsureApplication();
        prefix = new QTemporaryDir;
        QProcess install;
        install.start(T(KORVEX_CMAKE), {T("--install"), T(KORVEX_BUILD_DIR), T("--prefix"), prefix->path()});
        ASSERT_TRUE(install.waitForFinished(120000));
        ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete prefix;
        prefix = nullptr;
    }
    static QString bin(const char* program) { return prefix->filePath(T("bin/") + T(program)); }

    // The user's environment: no display, no KORVEX_HOME, a home and data folder of the test's own.
    QProcessEnvironment userEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "KORVEX_HOME"})
            env.remove(T(name));
        env.insert(T("HOME"), home.file(T("user")));
        env.insert(T("XDG_DATA_HOME"), home.file(T("user/data")));
        env.insert(T("XDG_CONFIG_HOME"), home.file(T("user/config")));
        return env;
    }
    Finished run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env) const
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, arguments);
        EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
                QString::fromLocal8Bit(p.readAllStandardError())};
    }

    inline static QTemporaryDir* prefix = nullptr;
    TempHome home;
};

TEST_F(Installed, CollectorMakesAndSeedsTheUsersDataFolderAndCollectsThereWritingNothingBesideItself)
{
    const QStringList installedFiles = FilesBelow(prefix->path());
    ASSERT_TRUE(installedFiles.contains(T("share/korvex/Model/KoData.db")));
    EXPECT_TRUE(installedFiles.contains(T("share/korvex/grafana/korvex-victoriametrics.json")));
    EXPECT_TRUE(installedFiles.contains(T("share/korvex/grafana/korvex-influxdb.json")));
    const QString folder = home.file(T("user/data/korvex"));

    // First start: no gateway yet, but the folder is made and seeded with the shipped settings.
    const Finished first = run(bin("korvex-collect"), {T("--once")}, userEnvironment());
    EXPECT_EQ(first.exitCode, ExitFailure);
    EXPECT_TRUE(first.err.contains(T("no gateway is configured in ") + folder + T("/inifiles/Network.ini")))
        << first.err.toStdString();
    QFile shipped(prefix->filePath(T("share/korvex/inifiles/Network.ini")));
    QFile seeded(folder + T("/inifiles/Network.ini"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly) && seeded.open(QIODevice::ReadOnly));
    EXPECT_EQ(seeded.readAll(), shipped.readAll());

    // The user points it at a gateway (the simulator on this test's loopback address).
    const QString address = TestAddress(40);
    const quint16 discoveryPort = TestPort();
    SetAppDirectory(folder);
    const QString network = SettingsFilePath(T("Network.ini"));
    WriteIniString(T("Discovery"), T("BroadcastAddress"), T("127.255.255.255"), network);
    WriteIniString(T("Discovery"), T("Port"), QString::number(discoveryPort), network);
    WriteIniString(T("MAC-00-04-A3-99-00-40"), T("ip"), address, network);
    WriteIniString(T("MAC-00-04-A3-99-00-40"), T("GatewayID"), T("00000001"), network);
    WriteIniString(T("Gateway_00000001"), T("MacAddress"), T("MAC-00-04-A3-99-00-40"), network);
    WriteIniString(T("Gateway_00000001"), T("MetNums"), T("2"), network);
    SimulatorProcess sim;
    sim.start(bin("korvex-gateway-sim"),
              {T("--address"), address, T("--id"), T("00000001"), T("--mac"), T("00-04-A3-99-00-40"), T("--meters"),
               T("2"), T("--start"), T("2026-12-20 10:30:00"), T("--speed"), T("0"), T("--discovery-port"),
               QString::number(discoveryPort)});

    const Finished collected = run(bin("korvex-collect"), {T("--once")}, userEnvironment());
    EXPECT_EQ(collected.exitCode, ExitDone) << collected.err.toStdString();
    EXPECT_TRUE(collected.out.contains(T("stored SecondData 240, MinuteData 2880"))) << collected.out.toStdString();
    EXPECT_TRUE(QFileInfo(folder + T("/data/KoData_00000001.db")).size() > 0);
    EXPECT_EQ(ReadIniString(T("Gateway_00000001"), T("LastUpdateTime"), QString(), network), T("2026-12-20 10:29:00"));
    EXPECT_EQ(FilesBelow(prefix->path()), installedFiles) << "the installed program wrote beside itself";
    SetAppDirectory(home.path());
}

// Each program answers --help and --version with no display and no folder made, and
// a wrong command line (exit 1, where the options are listed) too: the window program
// tells it before it reaches for a display.
TEST_F(Installed, ProgramsAnswerHelpVersionAndAWrongCommandLineWithoutADisplay)
{
    const QProcessEnvironment env = userEnvironment();
    for (const char* program : {"korvex", "korvex-collect", "korvex-gateway-sim"}) {
        SCOPED_TRACE(program);
        const Finished version = run(bin(program), {T("--version")}, env);
        EXPECT_EQ(version.exitCode, ExitDone);
        EXPECT_EQ(version.out, T(program) + u' ' + T(ProgramVersion) + u'\n');
        const Finished help = run(bin(program), {T("--help")}, env);
        EXPECT_EQ(help.exitCode, ExitDone);
        EXPECT_TRUE(help.out.contains(T("--version"))) << help.out.toStdString();
        EXPECT_TRUE(help.out.contains(T("Exit codes: 0 done, 1 wrong usage, 2 "))) << help.out.toStdString();

        const Finished wrong = run(bin(program), {T("--no-such-option")}, env);
        EXPECT_EQ(wrong.exitCode, ExitWrongUsage);
        EXPECT_TRUE(wrong.err.contains(T(program) + T(" --help lists the options"))) << wrong.err.toStdString();
    }
    const struct {
        QStringList arguments;
        const char* says;
    } wrongWindow[] = {
        {{T("--bogus")}, "Unknown option 'bogus'"},
        {{T("extra")}, "unexpected argument: extra"},
        {{T("--home")}, "Missing value after '--home'"},
        // The window system's options are its own (-stylesheet is not -s -t … -h).
        {{T("-stylesheet"), T("/dev/null"), T("-platform"), T("xcb"), T("--no-such-option")},
         "Unknown option 'no-such-option'"},
    };
    for (const auto& c : wrongWindow) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const Finished wrong = run(bin("korvex"), c.arguments, env);
        EXPECT_EQ(wrong.exitCode, ExitWrongUsage) << wrong.err.toStdString(); // 134: aborted for want of a display
        EXPECT_TRUE(wrong.err.startsWith(T("korvex: ") + T(c.says))) << wrong.err.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(home.file(T("user/data/korvex")))) << "a folder was made for --help";
}

// The man page of each program names every option its --help lists.
TEST_F(Installed, ManPagesNameEveryOption)
{
    const QRegularExpression longOption(T("--([a-z][a-z-]+)"));
    for (const char* program : {"korvex", "korvex-collect", "korvex-gateway-sim"}) {
        SCOPED_TRACE(program);
        QFile page(T(KORVEX_BUILD_DIR "/packaging/man/") + T(program) + T(".1"));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QString man = QString::fromUtf8(page.readAll());
        const QString help = run(bin(program), {T("--help")}, userEnvironment()).out;
        const QString options = help.mid(help.indexOf(T("Options:")));
        for (const QRegularExpressionMatch& m : longOption.globalMatch(options)) {
            QString escaped = m.captured(1);
            escaped.replace(u'-', T("\\-"));
            EXPECT_TRUE(man.contains(T("\\-\\-") + escaped)) << m.captured(0).toStdString();
        }
    }
}

} // namespace
} // namespace korvex::test
