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

// A peer whose frame was dropped for its length gets a glimpse of each frame also after
// it connects again, until one ends within the cap: reconnecting every run buys it no
// new allowance. Another peer gets the whole allowance.
TEST(ReceivedStreamLog, APeerThatConnectsAgainAfterAnOversizeFrameGetsOnlyGlimpses)
{
    test::TempHome home;
    home.logFrames();
    const QString peer = QStringLiteral("127.0.0.1:1024");
    const QString other = QStringLiteral("127.0.0.2:1024");
    const auto frame = [](char fill) { return QStringLiteral("START;\r\n") + QString(150, QLatin1Char(fill)); };
    ReceivedStreamLog log(100, 10);
    log.newStream(peer);
    log.write(peer, frame('~'), true);
    log.frameDropped();
    log.newStream(peer);
    log.write(peer, frame('^'), true);
    log.newStream(peer);
    log.write(peer, QStringLiteral("START;\r\nACK;\r\n/START;\r\n"), true);
    log.frameEnded();
    log.newStream(peer);
    log.write(peer, frame('%'), true);
    log.frameDropped();
    log.newStream(other);
    log.write(other, frame('='), true);

    // Of 100 characters, "START;" CR LF is 8; of 10, the same and 2 more. The frame that
    // ended whole (glimpsed too) gives the next one the whole allowance again.
    const QString text = test::CommLog(home);
    EXPECT_EQ(text.count(u'~'), 92);
    EXPECT_EQ(text.count(u'^'), 2);
    EXPECT_EQ(text.count(u'%'), 92);
    EXPECT_EQ(text.count(u'='), 92);
}

} // namespace
} // namespace korvex
