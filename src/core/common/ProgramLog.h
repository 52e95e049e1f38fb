#pragma once
#include <QString>
#include <QTextStream>

namespace korvex {

// What a program without a window reports, one line each, on standard error and in the
// run log. Under a service manager whose journal reads standard error, a line is led by
// its sd-daemon priority ("<3>" …) and not by the program's name, so that the journal
// files it at its level; otherwise it reads "korvex-collect: text". Info lines (one per
// run) reach standard error only when asked for (--quiet, for a journal); the others
// always do.
class ProgramLog {
public:
    enum class Level { Error = 3, Warning = 4, Notice = 5, Info = 6 };

    ProgramLog(QTextStream& err, QString program, bool journal);

    void error(const QString& text) { write(Level::Error, text); }
    void warning(const QString& text) { write(Level::Warning, text); }
    void notice(const QString& text) { write(Level::Notice, text); }
    void info(const QString& text) { write(Level::Info, text); }
    void write(Level level, const QString& text);
    // A line the run log already holds (a link event): standard error only.
    void echo(Level level, const QString& text);
    void setInfoShown(bool shown) { m_infoShown = shown; }

private:
    QTextStream& m_err;
    QString m_program;
    bool m_journal;
    bool m_infoShown = false;
};

// Whether standard error is the journal's stream: JOURNAL_STREAM, which systemd sets
// for a service, names its device and inode ("8:12345").
bool StandardErrorIsJournal();

} // namespace korvex
