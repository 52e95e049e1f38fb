#include "SimOptions.h"
#include "SimCalendar.h"
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace korvex::sim {
namespace {

std::optional<SimOptions> Parse(const QStringList& args, QString* error)
{
    return ParseOptions(QStringList{u"korvex-gateway-sim"_s} + args, error);
}

TEST(SimOptions, ListensOnLoopbackOnly)
{
    for (const QString& address : {u"10.0.0.1"_s, u"0.0.0.0"_s, u"::1"_s, u"127.255.255.255"_s, u"localhost"_s}) {
        QString error;
        EXPECT_FALSE(Parse({u"--address"_s, address}, &error)) << address.toStdString();
        EXPECT_TRUE(error.contains(u"127.0.0.0/8"_s)) << error.toStdString();
    }
    QString error;
    EXPECT_FALSE(Parse({}, &error));
    EXPECT_TRUE(error.contains(u"--address"_s));
}

TEST(SimOptions, ReadsTheGatewayAndItsFaults)
{
    QString error;
    const auto o = Parse({u"--address"_s,
                          u"127.77.1.2"_s,
                          u"--id"_s,
                          u"00000042"_s,
                          u"--start"_s,
                          u"2011-03-14 17:59:42"_s,
                          u"--speed"_s,
                          u"60"_s,
                          u"--backlog"_s,
                          u"1"_s,
                          u"--split-chunks"_s,
                          u"3"_s,
                          u"--drop-reply"_s,
                          u"GETHREADING"_s,
                          u"--drop-reply"_s,
                          u"GETDREADING"_s,
                          u"--nack-all"_s,
                          u"--drop-after"_s,
                          u"3"_s,
                          u"--future-record"_s,
                          u"MINREADING1"_s,
                          u"--nack"_s,
                          u"SETURL"_s,
                          u"--web-status"_s,
                          u"2"_s,
                          u"--meter-status"_s,
                          u"3:7"_s,
                          u"--first-reading-year"_s,
                          u"2006"_s},
                         &error);
    ASSERT_TRUE(o) << error.toStdString();
    EXPECT_EQ(o->port, 1024);
    EXPECT_EQ(o->discoveryPort, 30303);
    EXPECT_EQ(o->gateway.address, u"127.77.1.2"_s);
    EXPECT_EQ(o->gateway.mac, u"00-04-A3-4D-01-02"_s);
    EXPECT_EQ(o->gateway.host, u"ZQ52G-00000042"_s);
    EXPECT_EQ(TimeText(o->gateway.start), u"2011-03-14 17:59:42"_s);
    EXPECT_EQ(o->gateway.speed, 60.0);
    EXPECT_GE(o->gateway.spans.sampleSeconds, 86400);
    EXPECT_EQ(o->faults.splitChunks, 3);
    EXPECT_EQ(o->faults.dropReply, (QStringList{u"GETHREADING"_s, u"GETDREADING"_s}));
    EXPECT_TRUE(o->faults.nackAll);
    EXPECT_EQ(o->faults.dropAfter, 3);
    EXPECT_EQ(o->faults.futureRecord, QStringList{u"MINREADING1"_s});
    EXPECT_FALSE(o->faults.twoFrames);
    EXPECT_EQ(o->faults.nack, QStringList{u"SETURL"_s});
    EXPECT_EQ(o->gateway.webStatus, u"2"_s);
    EXPECT_EQ(o->gateway.meterStatus, (QMap<int, QString>{{3, u"7"_s}}));
    EXPECT_EQ(o->gateway.firstReadingYear, 2006);
}

TEST(SimOptions, RefusesMalformedValues)
{
    const QStringList bad[] = {
        {u"--start"_s, u"14.03.2011"_s},
        {u"--meters"_s, u"9"_s},
        {u"--speed"_s, u"fast"_s},
        {u"--split-chunks"_s, u"0"_s},
        {u"--id"_s, u""_s},
        {u"--port"_s, u"70000"_s},
        {u"--meter-status"_s, u"9:1"_s},
        {u"--meter-status"_s, u"2"_s},
        {u"--web-status"_s, u"a;b"_s},
        {u"--first-reading-year"_s, u"1969"_s},
    };
    for (const QStringList& args : bad) {
        QString error;
        EXPECT_FALSE(Parse(QStringList{u"--address"_s, u"127.77.1.3"_s} + args, &error))
            << args.join(u' ').toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

} // namespace
} // namespace korvex::sim
