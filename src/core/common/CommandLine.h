#pragma once
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>
#include <optional>

namespace korvex {

// The command line that korvex and korvex-collect share: --help, --version,
// --home DIR and --log-frames, with the folder rule in the help text. Output goes to stdout (help,
// version) and stderr (wrong usage, failures), each line led by the program's name.
class ProgramCommandLine {
public:
    ProgramCommandLine(const QString& program, const QString& description);
    QCommandLineParser& parser() { return m_parser; }
    const QString& program() const { return m_program; }

    // Parses the arguments (program name first). --help and --version print and give
    // ExitDone; wrong usage prints the reason and a hint and gives ExitWrongUsage;
    // nothing when the program goes on.
    std::optional<int> parse(const QStringList& arguments);
    // Takes the window system's own options (-platform, -display, -style …) as known,
    // so that the window program can tell a wrong command line before it reaches a display.
    void acceptWindowSystemOptions();
    // Chooses and makes the application folder by the folder rule, takes the log
    // policy of its settings (and --log-frames) and trims its logs; ExitFailure, with
    // the reason printed, when it cannot be made.
    std::optional<int> openAppDirectory();
    // Applies the log policy of the settings again (a reload), with --log-frames.
    void applyLogPolicy() const;

    // "korvex: text" on stderr.
    void fail(const QString& text) const;
    // The reason and where the options are listed, on stderr; gives ExitWrongUsage.
    int wrongUsage(const QString& reason) const;

private:
    std::optional<int> answered() const;

    QString m_program;
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    QCommandLineOption m_home;
    QCommandLineOption m_logFrames;
};

} // namespace korvex
