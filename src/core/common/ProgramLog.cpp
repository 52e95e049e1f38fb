#include "core/common/ProgramLog.h"
#include "core/common/Logging.h"
#include <sys/stat.h>

namespace korvex {

ProgramLog::ProgramLog(QTextStream& err, QString program, bool journal)
    : m_err(err), m_program(std::move(program)), m_journal(journal)
{}

void ProgramLog::write(Level level, const QString& text)
{
    switch (level) {
    case Level::Error:
        WriteRunLog(QStringLiteral("error: ") + text);
        break;
    case Level::Warning:
        WriteRunLog(QStringLiteral("warning: ") + text);
        break;
    case Level::Notice:
    case Level::Info:
        WriteRunLog(text);
        break;
    }
    if (level != Level::Info || m_infoShown)
        echo(level, text);
}

void ProgramLog::echo(Level level, const QString& text)
{
    if (m_journal)
        m_err << u'<' << int(level) << u'>' << text << Qt::endl;
    else
        m_err << m_program << ": " << text << Qt::endl;
}

bool StandardErrorIsJournal()
{
    const QStringList parts = qEnvironmentVariable("JOURNAL_STREAM").split(u':');
    struct stat st = {};
    if (parts.size() != 2 || ::fstat(2, &st) != 0)
        return false;
    bool deviceOk = false;
    bool inodeOk = false;
    const qulonglong device = parts[0].toULongLong(&deviceOk);
    const qulonglong inode = parts[1].toULongLong(&inodeOk);
    return deviceOk && inodeOk && device == qulonglong(st.st_dev) && inode == qulonglong(st.st_ino);
}

} // namespace korvex
