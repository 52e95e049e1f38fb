#include "core/common/Logging.h"
#include "TestHome.h"

using namespace korvex;
using korvex::test::FixedClock;
using korvex::test::TempHome;

namespace {

QString Frame(const QStringList& lines)
{
    return lines.join(QStringLiteral(";\r\n")) + QStringLiteral(";\r\n");
}

} // namespace

TEST(Logging, ExceptionLogLinesAreStampedAndEndInCrlf)
{
    TempHome home;
    FixedClock clock(MakeDateTime(2011, 4, 23, 18, 0, 8, 125));
    WriteExceptionLog(QStringLiteral("first"));
    WriteExceptionLog(QStringLiteral("second"));
    clock.set(MakeDateTime(2011, 4, 24, 0, 0, 0, 1));
    WriteExceptionLog(QStringLiteral("after midnight"));
    EXPECT_EQ(home.read(QStringLiteral("log/Except20110423.log")),
              QByteArray("[18:00:08.125]first\r\n[18:00:08.125]second\r\n"));
    EXPECT_EQ(home.read(QStringLiteral("log/Except20110424.log")), QByteArray("[00:00:00.001]after midnight\r\n"));
    EXPECT_EQ(home.takeExceptionLog().count(QStringLiteral("\r\n")), 3);
}

TEST(Logging, CommLogLineLayout)
{
    TempHome home;
    FixedClock clock(MakeDateTime(2011, 4, 23, 18, 0, 8, 125));
    const QString frame = Frame({QStringLiteral("START"), QStringLiteral("GETTEMPERATURE"), QStringLiteral("12"),
                                 QStringLiteral("#"), QStringLiteral("/START")});
    WriteCommLogLine(QStringLiteral("127.0.0.1:1024"), frame, false);
    WriteCommLogLine(QStringLiteral("127.0.0.1:1024"), QStringLiteral("START;\r\nTEMP"), true);
    EXPECT_EQ(home.read(QStringLiteral("log/Log20110423.log")),
              "[18:00:08.125] Write:" + frame.toUtf8()
                  + "(127.0.0.1:1024)\r\n"
                    "[18:00:08.125] Read: START;\r\nTEMP(127.0.0.1:1024)\r\n");
}

TEST(Logging, AnUnwritableLogFolderDropsTheLine)
{
    TempHome home;
    home.write(QStringLiteral("log"), "a file where the folder should be");
    WriteExceptionLog(QStringLiteral("lost"));
    WriteCommLogLine(QStringLiteral("p"), QStringLiteral("lost"), true);
    EXPECT_EQ(home.read(QStringLiteral("log")), QByteArray("a file where the folder should be"));
}
