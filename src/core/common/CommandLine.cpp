#include "core/common/CommandLine.h"
#include "core/common/AppPaths.h"
#include "core/common/Errors.h"
#include "core/common/Logging.h"
#include "core/process/ExitCodes.h"
#include "core/process/ProgramInfo.h"
#include <cstdio>

namespace korvex {

namespace {

const char* const FolderRule = "\n\n"
                               "The application folder holds what the program writes (inifiles/, data/, log/).\n"
                               "It is the first of: the folder --home names; the folder KORVEX_HOME names; the\n"
                               "program's own folder when it carries its resources (an inifiles/ folder) and can\n"
                               "be written, as the build tree and a portable copy do; $XDG_DATA_HOME/korvex\n"
                               "(~/.local/share/korvex), made on first start and seeded with the default settings.\n"
                               "\n"
                               "Exit codes: 0 done, 1 wrong usage, 2 failure at run time, 3 the folder is in use\n"
                               "by another Korvex program.";

// What QGuiApplication, QApplication and the X11 platform take from the command line
// for themselves (qt6options(7)): the window program accepts them, unlisted, and
// leaves them to Qt.
struct WindowSystemOption {
    const char* name;
    bool takesValue;
};
constexpr WindowSystemOption WindowSystemOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"geometry", true},
    {"qwindowtitle", true},
    {"title", true},
    {"qwindowicon", true},
    {"icon", true},
    {"session", true},
    {"display", true},
    {"name", true},
    {"visual", true},
    {"style", true},
    {"stylesheet", true},
    {"qmljsdebugger", true},
    {"reverse", false},
    {"widgetcount", false},
    {"nograb", false},
    {"dograb", false},
};

void Print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

ProgramCommandLine::ProgramCommandLine(const QString& program, const QString& description)
    : m_program(program),
      m_help(QStringList{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and end.")),
      m_version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                QStringLiteral("Show the version and end.")),
      m_home(QStringLiteral("home"), QStringLiteral("Use DIR as the application folder (made when missing)."),
             QStringLiteral("DIR")),
      m_logFrames(QStringLiteral("log-frames"),
                  QStringLiteral("Write every frame and datagram to log/Log<date>.log, as [Log] Communication=1 in "
                                 "SystemBasic.ini does (kept [Log] CommunicationDays, 7, and at most "
                                 "[Log] CommunicationMaxMB, 100 MB)."))
{
    m_parser.setApplicationDescription(description + QString::fromLatin1(FolderRule));
    // "-stylesheet" is one option of the window system, not -s -t -y … -h.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.addOption(m_help);
    m_parser.addOption(m_version);
    m_parser.addOption(m_home);
    m_parser.addOption(m_logFrames);
}

void ProgramCommandLine::acceptWindowSystemOptions()
{
    for (const WindowSystemOption& o : WindowSystemOptions) {
        QCommandLineOption option(QString::fromLatin1(o.name), QString(),
                                  o.takesValue ? QStringLiteral("value") : QString());
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        m_parser.addOption(option);
    }
}

std::optional<int> ProgramCommandLine::parse(const QStringList& arguments)
{
    const bool parsed = m_parser.parse(arguments);
    if (const std::optional<int> answer = answered())
        return answer;
    QString error = parsed ? QString() : m_parser.errorText();
    if (error.isEmpty() && m_parser.isSet(m_home) && m_parser.value(m_home).isEmpty())
        error = QStringLiteral("--home needs a folder");
    if (!error.isEmpty())
        return wrongUsage(error);
    return std::nullopt;
}

std::optional<int> ProgramCommandLine::answered() const
{
    if (m_parser.isSet(m_help)) {
        Print(stdout, m_parser.helpText());
        return ExitDone;
    }
    if (m_parser.isSet(m_version)) {
        Print(stdout, m_program + u' ' + QString::fromLatin1(ProgramVersion) + u'\n');
        return ExitDone;
    }
    return std::nullopt;
}

std::optional<int> ProgramCommandLine::openAppDirectory()
{
    try {
        OpenAppDirectory(m_parser.value(m_home));
    } catch (const SettingsError& e) {
        fail(e.message());
        return ExitFailure;
    }
    applyLogPolicy();
    TrimLogs();
    return std::nullopt;
}

void ProgramCommandLine::applyLogPolicy() const
{
    SetLogPolicy(ReadLogPolicy(m_parser.isSet(m_logFrames)));
}

void ProgramCommandLine::fail(const QString& text) const
{
    Print(stderr, m_program + QStringLiteral(": ") + text + u'\n');
}

int ProgramCommandLine::wrongUsage(const QString& reason) const
{
    fail(reason + QStringLiteral(" (") + m_program + QStringLiteral(" --help lists the options)"));
    return ExitWrongUsage;
}

} // namespace korvex
