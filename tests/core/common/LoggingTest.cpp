#include "core/common/Logging.h"
#include "TestHome.h"

using namespace korvex;
using korvex::test::FixedClock;
using korvex::test::KeyValues;
using korvex::test::TempHome;
using korvex::test::WriteSystemBasicSection;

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
    home.logFrames();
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
    home.logFrames();
    WriteExceptionLog(QStringLiteral("lost"));
    WriteCommLogLine(QStringLiteral("p"), QStringLiteral("lost"), true);
    EXPECT_EQ(home.read(QStringLiteral("log")), QByteArray("a file where the folder should be"));
}

TEST(Logging, FramesAreLoggedOnlyWhenAskedForAndLinkEventsGoToTheRunLog)
{
    TempHome home;
    FixedClock clock(MakeDateTime(2026, 12, 20, 10, 30, 0, 5));
    WriteCommLogLine(QStringLiteral("127.0.0.1:1024"), QStringLiteral("START;\r\n/START;\r\n"), false);
    WriteCommEvent(QStringLiteral("127.0.0.1:1883"), QStringLiteral("MQTT connected"));
    WriteRunLog(QStringLiteral("gateway 00000001: stored MinuteData 3"));
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("log/Log20261220.log"))));
    EXPECT_EQ(home.read(QStringLiteral("log/Run20261220.log")),
              QByteArray("[10:30:00.005] MQTT connected(127.0.0.1:1883)\r\n"
                         "[10:30:00.005] gateway 00000001: stored MinuteData 3\r\n"));

    home.logFrames();
    WriteCommLogLine(QStringLiteral("127.0.0.1:1024"), QStringLiteral("GET"), false);
    EXPECT_EQ(home.read(QStringLiteral("log/Log20261220.log")),
              QByteArray("[10:30:00.005] Write:GET(127.0.0.1:1024)\r\n"));
}

TEST(Logging, ThePolicyComesFromTheLogSectionAndACountBelowOneTakesItsDefault)
{
    TempHome home;
    EXPECT_EQ(ReadLogPolicy(false), LogPolicy()); // off, 7 days, 100 MB, 30 days
    EXPECT_TRUE(ReadLogPolicy(true).frames);
    WriteSystemBasicSection(QStringLiteral("Log"),
                            KeyValues{{QStringLiteral("Communication"), QStringLiteral("1")},
                                      {QStringLiteral("CommunicationDays"), QStringLiteral("3")},
                                      {QStringLiteral("CommunicationMaxMB"), QStringLiteral("5")},
                                      {QStringLiteral("Days"), QStringLiteral("0")}});
    const LogPolicy read = ReadLogPolicy(false);
    EXPECT_TRUE(read.frames);
    EXPECT_EQ(read.frameDays, 3);
    EXPECT_EQ(read.frameBytes, 5 * 1048576);
    EXPECT_EQ(read.days, 30);
}

// On 2026-12-20: the communication logs of 14 December and later stay (7 days with
// today), the others of 21 November and later (30 days); other names stay.
TEST(Logging, TrimKeepsTheDaysOfEachKindAndLeavesOtherFilesAlone)
{
    TempHome home;
    FixedClock clock(MakeDateTime(2026, 12, 20, 10, 30, 0, 0));
    const struct {
        const char* name;
        bool kept;
    } files[] = {
        {"Log20261213.log", false},    {"Log20261214.log", true},    {"Log20261220.log", true},
        {"Except20261120.log", false}, {"Except20261121.log", true}, {"Run20251231.log", false},
        {"Run20261121.log", true},     {"Run20261221.log", true}, // dated ahead: a clock set back
        {"Log2026.log", true},         {"notes.txt", true},          {"Except20261399.log", true},
    };
    for (const auto& f : files)
        home.write(QStringLiteral("log/") + QString::fromLatin1(f.name), "x\r\n");
    TrimLogs();
    for (const auto& f : files)
        EXPECT_EQ(QFileInfo::exists(home.file(QStringLiteral("log/") + QString::fromLatin1(f.name))), f.kept) << f.name;
    home.takeExceptionLog(); // the two exception logs that stay
}

// 30 days after the first line, the first line's file is gone once a line is written.
TEST(Logging, AtTheDayChangeTheFirstLineTrims)
{
    TempHome home;
    FixedClock clock(MakeDateTime(2026, 12, 20, 23, 59, 59, 0));
    WriteRunLog(QStringLiteral("first"));
    clock.set(MakeDateTime(2027, 1, 18, 0, 0, 1, 0));
    WriteRunLog(QStringLiteral("29 days later"));
    EXPECT_TRUE(QFileInfo::exists(home.file(QStringLiteral("log/Run20261220.log"))));
    clock.set(MakeDateTime(2027, 1, 19, 0, 0, 1, 0));
    WriteRunLog(QStringLiteral("30 days later"));
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("log/Run20261220.log"))));
    EXPECT_TRUE(QFileInfo::exists(home.file(QStringLiteral("log/Run20270118.log"))));
}

// Three days of 400 bytes under a cap of 1000: the oldest goes at the trim, and the
// next oldest once today's lines need its room. Today's file is never cut: once it
// alone fills the cap, frames stop until tomorrow, and the run log says so once.
TEST(Logging, TheCommunicationLogStaysUnderItsSizeCap)
{
    TempHome home;
    FixedClock clock(MakeDateTime(2026, 12, 20, 10, 0, 0, 0));
    for (const char* day : {"18", "19", "20"})
        home.write(QStringLiteral("log/Log202612") + QString::fromLatin1(day) + QStringLiteral(".log"),
                   QByteArray(400, 'x'));
    LogPolicy policy;
    policy.frames = true;
    policy.frameBytes = 1000;
    SetLogPolicy(policy);
    TrimLogs();
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("log/Log20261218.log"))));
    EXPECT_TRUE(QFileInfo::exists(home.file(QStringLiteral("log/Log20261219.log"))));

    // "[10:00:00.000] Write:" (21) + 70 + "(p)" (3) + CR LF: 96 bytes a line. Two fit
    // beside yesterday's file (992); the third removes it; six fit today (976).
    const QString text(70, u'f');
    for (int i = 0; i < 2; ++i)
        WriteCommLogLine(QStringLiteral("p"), text, false);
    EXPECT_TRUE(QFileInfo::exists(home.file(QStringLiteral("log/Log20261219.log"))));
    for (int i = 0; i < 8; ++i)
        WriteCommLogLine(QStringLiteral("p"), text, false);
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("log/Log20261219.log"))));
    EXPECT_EQ(home.read(QStringLiteral("log/Log20261220.log")).size(), 400 + 6 * 96);
    EXPECT_EQ(home.runLog().count(QStringLiteral("the communication log reached its size cap")), 1);

    clock.set(MakeDateTime(2026, 12, 21, 0, 0, 1, 0));
    WriteCommLogLine(QStringLiteral("p"), text, false);
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("log/Log20261220.log"))));
    EXPECT_EQ(home.read(QStringLiteral("log/Log20261221.log")).size(), 96);
}
