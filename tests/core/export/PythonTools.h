#pragma once
// The Python helpers of these tests: openpyxl reads the workbooks back, aiosmtpd is
// the mail server. scripts/setup.sh installs both; without them the tests fail and say so.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace korvex::test {

inline QString TestPython()
{
    return QStringLiteral(KORVEX_TEST_PYTHON);
}

inline QString ExportTestScript(const char* name)
{
    return QStringLiteral(KORVEX_EXPORT_TEST_DIR "/") + QString::fromLatin1(name);
}

// True when the interpreter has openpyxl and aiosmtpd; otherwise the test fails with the reason.
inline bool PythonModulesPresent()
{
    QProcess p;
    p.start(TestPython(), {QStringLiteral("-c"), QStringLiteral("import openpyxl, aiosmtpd")});
    const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok)
        ADD_FAILURE() << TestPython().toStdString()
                      << " lacks python3-openpyxl or python3-aiosmtpd (run scripts/setup.sh): "
                      << p.readAllStandardError().toStdString() << p.errorString().toStdString();
    return ok;
}

// Runs a helper script to its end; its standard output, or a failed test.
inline QByteArray RunPythonScript(const char* script, const QStringList& arguments)
{
    QProcess p;
    p.start(TestPython(), QStringList{ExportTestScript(script)} + arguments);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << script << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput();
}

} // namespace korvex::test
