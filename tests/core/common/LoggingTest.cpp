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
    WriteCommLog(QStringLiteral("127.0.0.1:1024"), frame, false);
    WriteCommLog(QStringLiteral("127.0.0.1:1024"), QStringLiteral("START;\r\nTEMP"), true);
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
    WriteCommLog(QStringLiteral("p"), QStringLiteral("lost"), true);
    EXPECT_EQ(home.read(QStringLiteral("log")), QByteArray("a file where the folder should be"));
}

TEST(Logging, PasswordValuesAreMaskedInAMultiItemFrame)
{
    const QString frame =
        Frame({QStringLiteral("START"), QStringLiteral("SETURL"), QStringLiteral("http://x.example"),
               QStringLiteral("#"), QStringLiteral("SETPASSWORD"), QStringLiteral("secret"), QStringLiteral("#"),
               QStringLiteral("SETUSERNAME"), QStringLiteral("ann"), QStringLiteral("#"), QStringLiteral("/START")});
    EXPECT_EQ(
        MaskPasswords(frame),
        Frame({QStringLiteral("START"), QStringLiteral("SETURL"), QStringLiteral("http://x.example"),
               QStringLiteral("#"), QStringLiteral("SETPASSWORD"), QStringLiteral("******"), QStringLiteral("#"),
               QStringLiteral("SETUSERNAME"), QStringLiteral("ann"), QStringLiteral("#"), QStringLiteral("/START")}));
}

TEST(Logging, PasswordMasking)
{
    struct Case {
        const char* name;
        QString text;
        QString masked;
    };
    const Case cases[] = {
        {"the gateway's reply", QStringLiteral("START;\r\nPASSWORD;\r\npw1;\r\n#;\r\n/START;\r\n"),
         QStringLiteral("START;\r\nPASSWORD;\r\n***;\r\n#;\r\n/START;\r\n")},
        {"a chunk that ends inside the value", QStringLiteral("START;\r\nSETPASSWORD;\r\nsec"),
         QStringLiteral("START;\r\nSETPASSWORD;\r\n***")},
        {"a chunk that ends after some values", QStringLiteral("SETPASSWORD;\r\nab;\r\ncd;\r\n"),
         QStringLiteral("SETPASSWORD;\r\n**;\r\n**;\r\n")},
        {"an empty value", QStringLiteral("SETPASSWORD;\r\n;\r\n#;\r\n"),
         QStringLiteral("SETPASSWORD;\r\n;\r\n#;\r\n")},
        {"a value with semicolons", QStringLiteral("SETPASSWORD;\r\na;b;\r\n#;\r\n"),
         QStringLiteral("SETPASSWORD;\r\n***;\r\n#;\r\n")},
        {"LF line ends", QStringLiteral("SETPASSWORD;\nxyz;\n#;\nSETURL;\nu;\n"),
         QStringLiteral("SETPASSWORD;\n***;\n#;\nSETURL;\nu;\n")},
        {"a key line with blanks, as the parser still reads it",
         QStringLiteral("START;\r\n PASSWORD ;\r\npw1;\r\n#;\r\n"),
         QStringLiteral("START;\r\n PASSWORD ;\r\n***;\r\n#;\r\n")},
        {"a request without values", QStringLiteral("GETPASSWORD;\r\n#;\r\nGETURL;\r\n#;\r\n"),
         QStringLiteral("GETPASSWORD;\r\n#;\r\nGETURL;\r\n#;\r\n")},
        {"a chunk that starts after the key line", QStringLiteral("pw;\r\n#;\r\n/START;\r\n"),
         QStringLiteral("pw;\r\n#;\r\n/START;\r\n")},
        {"a frame that ends without the item end",
         QStringLiteral("PASSWORD;\r\npw;\r\n/START;\r\nSTART;\r\nURL;\r\nu;\r\n"),
         QStringLiteral("PASSWORD;\r\n**;\r\n/START;\r\nSTART;\r\nURL;\r\nu;\r\n")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaskPasswords(c.text), c.masked) << c.name;
}

TEST(Logging, TheCommLogNeverHoldsThePassword)
{
    TempHome home;
    WriteCommLog(QStringLiteral("127.0.0.1:1024"),
                 QStringLiteral("START;\r\nSETPASSWORD;\r\nhunter2;\r\n#;\r\n/START;\r\n"), false);
    const QByteArray log =
        home.read(QStringLiteral("log/Log") + Now().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log"));
    EXPECT_TRUE(log.contains("*******;"));
    EXPECT_FALSE(log.contains("hunter2"));
}
