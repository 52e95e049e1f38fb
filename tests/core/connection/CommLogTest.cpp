#include "core/link/connection/CommLog.h"
#include "ConnectionTestSupport.h"

namespace korvex {
namespace {

TEST(CommLog, NeverHoldsThePassword)
{
    test::TempHome home;
    home.logFrames();
    WriteCommLog(QStringLiteral("127.0.0.1:1024"),
                 QStringLiteral("START;\r\nSETPASSWORD;\r\nhunter2;\r\n#;\r\n/START;\r\n"), false);
    const QString log = test::CommLog(home);
    EXPECT_TRUE(log.contains(QStringLiteral("*******;"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("hunter2")));
}

} // namespace
} // namespace korvex
