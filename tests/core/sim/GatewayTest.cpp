#include "Gateway.h"
#include "SimCalendar.h"
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace korvex::sim {
namespace {

GatewayConfig StillConfig()
{
    GatewayConfig config;
    config.start = *ParseTimeText(u"2011-03-14 17:59:42"_s);
    config.speed = 0;
    config.seed = 5;
    config.errorCodes = {u"E01"_s, u"E07"_s};
    return config;
}

class GatewayTest : public testing::Test {
protected:
    std::optional<TProtocolData> ask(const QString& key, const QStringList& values = {})
    {
        return gateway.answer({key, values});
    }
    QString keyOf(const QString& key, const QStringList& values = {})
    {
        const auto reply = ask(key, values);
        return reply ? reply->Key : u"(none)"_s;
    }

    Gateway gateway{StillConfig()};
};

QStringList HourFactors(const QString& factor)
{
    QStringList values;
    for (int h = 0; h < 24; ++h)
        values.append(QString::number(h) + u':' + factor);
    return values;
}

TEST_F(GatewayTest, SetThenGetGivesTheNewValue)
{
    struct Case {
        QString set;
        QStringList value;
        QString get;
        QString replyKey;
        QStringList expected;
    };
    const Case cases[] = {
        {u"SETMASKADDR"_s, {u"255.255.255.0"_s}, u"GETMASKADDR"_s, u"MASKADDR"_s, {u"255.255.255.0"_s}},
        {u"SETIPADDR"_s, {u"127.0.0.9"_s}, u"GETIPADDR"_s, u"IPADDR"_s, {u"127.0.0.9"_s}},
        {u"SETNWGATEWAY"_s, {u"127.0.0.254"_s}, u"GETNWGATEWAY"_s, u"NWGATEWAY"_s, {u"127.0.0.254"_s}},
        {u"SETDOMAIN"_s, {u"127.0.0.53"_s}, u"GETDOMAIN"_s, u"DOMAIN"_s, {u"127.0.0.53"_s}},
        {u"SETDHCP"_s, {u"TRUE"_s}, u"GETDHCP"_s, u"DHCP"_s, {u"TRUE"_s}},
        {u"SETTXHQTTY"_s, {u"5"_s}, u"GETTXHQTTY"_s, u"TXHQTTY"_s, {u"5"_s}},
        {u"SETSAMPLETXH"_s, {u"60"_s}, u"GETSAMPLETXH"_s, u"SAMPLETXH"_s, {u"60"_s}},
        {u"SETSAMPLETEMP"_s, {u"120"_s}, u"GETSAMPLETEMP"_s, u"SAMPLETEMP"_s, {u"120"_s}},
        {u"SETDATE"_s, {u"12/31/2012"_s}, u"GETDATE"_s, u"DATE"_s, {u"12/31/2012"_s}},
        {u"SETTIME"_s, {u"08:05:09"_s}, u"GETTIME"_s, u"TIME"_s, {u"08:05:09"_s}},
        {u"SETTXHNUMBER2"_s, {u"A17"_s}, u"GETTXHNUMBER2"_s, u"TXHNUMBER2"_s, {u"A17"_s}},
        {u"SETTXHTYPE3"_s, {u"2"_s}, u"GETTXHTYPE3"_s, u"TXHTYPE3"_s, {u"2"_s}},
        {u"SETSATHF1"_s, HourFactors(u"1.5"_s), u"GETSATHF1"_s, u"SATHF1"_s, HourFactors(u"1.5"_s)},
        {u"SETSUNHF2"_s, HourFactors(u"0.5"_s), u"GETSUNHF2"_s, u"SUNHF2"_s, HourFactors(u"0.5"_s)},
        {u"SETLDAYTHF3"_s, HourFactors(u"2"_s), u"GETLDAYTHF3"_s, u"LDAYTHF3"_s, HourFactors(u"2"_s)},
        {u"SETURL"_s, {u"http://127.0.0.1/in"_s}, u"GETURL"_s, u"URL"_s, {u"http://127.0.0.1/in"_s}},
        {u"SETWEBINTERVAL"_s, {u"30"_s}, u"GETWEBINTERVAL"_s, u"WEBINTERVAL"_s, {u"30"_s}},
        {u"SETUSERNAME"_s, {u"anna"_s}, u"GETUSERNAME"_s, u"USERNAME"_s, {u"anna"_s}},
        {u"SETPASSWORD"_s, {u"s3cret"_s}, u"GETPASSWORD"_s, u"PASSWORD"_s, {u"s3cret"_s}},
        {u"SETGOOGLE"_s, {u"SWITCHON"_s}, u"GETGOOGLE"_s, u"GOOGLE"_s, {u"SWITCHON"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set.toStdString());
        EXPECT_EQ(keyOf(c.set, c.value), u"ACK"_s);
        const auto reply = ask(c.get);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->Key, c.replyKey);
        EXPECT_EQ(reply->Values, c.expected);
    }
}

TEST_F(GatewayTest, UnacceptableValuesAreRefusedAndChangeNothing)
{
    struct Case {
        QString set;
        QStringList value;
        QString get;
    };
    const Case cases[] = {
        {u"SETMASKADDR"_s, {u"255.255.0"_s}, u"GETMASKADDR"_s},
        {u"SETIPADDR"_s, {u"127.0.0.256"_s}, u"GETIPADDR"_s},
        {u"SETDHCP"_s, {u"yes"_s}, u"GETDHCP"_s},
        {u"SETTXHQTTY"_s, {u"x"_s}, u"GETTXHQTTY"_s},
        {u"SETTXHQTTY"_s, {u"9"_s}, u"GETTXHQTTY"_s},
        {u"SETSAMPLETXH"_s, {u"0"_s}, u"GETSAMPLETXH"_s},
        {u"SETSAMPLETEMP"_s, {u"12.5"_s}, u"GETSAMPLETEMP"_s},
        {u"SETDATE"_s, {u"2012-12-31"_s}, u"GETDATE"_s},
        {u"SETDATE"_s, {u"02/30/2012"_s}, u"GETDATE"_s},
        {u"SETTIME"_s, {u"25:00:00"_s}, u"GETTIME"_s},
        {u"SETTXHTYPE1"_s, {u"7"_s}, u"GETTXHTYPE1"_s},
        {u"SETSATHF1"_s, HourFactors(u"1.5"_s).mid(1), u"GETSATHF1"_s},
        {u"SETSATHF1"_s, HourFactors(u"abc"_s), u"GETSATHF1"_s},
        {u"SETWEBINTERVAL"_s, {u"soon"_s}, u"GETWEBINTERVAL"_s},
        {u"SETURL"_s, {u"http://a\r\nb"_s}, u"GETURL"_s},
        {u"SETGOOGLE"_s, {u"ON"_s}, u"GETGOOGLE"_s},
        {u"SETDHCP"_s, {}, u"GETDHCP"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set.toStdString() + " " + c.value.join(u'|').toStdString());
        const auto before = ask(c.get);
        EXPECT_EQ(keyOf(c.set, c.value), u"NACK"_s);
        EXPECT_EQ(ask(c.get), before);
    }
}

TEST_F(GatewayTest, NackAllRefusesEvenGoodValues)
{
    gateway.faults().nackAll = true;
    EXPECT_EQ(keyOf(u"SETDHCP"_s, {u"TRUE"_s}), u"NACK"_s);
    EXPECT_EQ(ask(u"GETDHCP"_s)->Values, QStringList{u"FALSE"_s});
}

TEST_F(GatewayTest, NackByKeyRefusesThoseSetsOnly)
{
    gateway.faults().nack = {u"SETDHCP"_s, u"SETTXHNUMBER"_s};
    EXPECT_EQ(keyOf(u"SETDHCP"_s, {u"TRUE"_s}), u"NACK"_s);
    EXPECT_EQ(ask(u"GETDHCP"_s)->Values, QStringList{u"FALSE"_s});
    EXPECT_EQ(keyOf(u"SETTXHNUMBER2"_s, {u"7"_s}), u"NACK"_s);
    EXPECT_EQ(ask(u"GETTXHNUMBER2"_s)->Values, QStringList{u"2"_s});
    EXPECT_EQ(keyOf(u"SETMASKADDR"_s, {u"255.255.255.0"_s}), u"ACK"_s);
}

TEST_F(GatewayTest, MetersFollowTheMeterCount)
{
    EXPECT_EQ(keyOf(u"GETTXHNUMBER4"_s), u"NACK"_s);
    EXPECT_EQ(keyOf(u"SETTXHNUMBER4"_s, {u"4"_s}), u"NACK"_s);
    // A meter the gateway does not read has no records rather than a refusal.
    EXPECT_EQ(ask(u"GETREADING4"_s, {u"5"_s})->Values, QStringList{u"0"_s});
    ASSERT_EQ(keyOf(u"SETTXHQTTY"_s, {u"4"_s}), u"ACK"_s);
    EXPECT_EQ(ask(u"GETTXHNUMBER4"_s)->Values, QStringList{u"4"_s});
    EXPECT_EQ(ask(u"GETREADING4"_s, {u"5"_s})->Values.size(), 6);
}

TEST_F(GatewayTest, MeasurementRepliesCarryTheCountThenTheRecords)
{
    struct Case {
        QString request;
        QString count;
        QString replyKey;
        qsizetype records;
    };
    const Case cases[] = {
        {u"GETDEMAND1"_s, u"12"_s, u"DEMAND1"_s, 12},           {u"GETREADING2"_s, u"0"_s, u"READING2"_s, 120},
        {u"GETMINDEMAND3"_s, u"7"_s, u"MINDEMAND3"_s, 7},       {u"GETMINREADING1"_s, u"7"_s, u"MINREADING1"_s, 7},
        {u"GETHREADING1"_s, u"3"_s, u"HREADING1"_s, 3},         {u"GETDREADING1"_s, u"1"_s, u"DREADING1"_s, 1},
        {u"GETMREADING2"_s, u"0"_s, u"MREADING2"_s, 24},        {u"GETYREADING3"_s, u"0"_s, u"YREADING3"_s, 5},
        {u"GETTEMPERATURE"_s, u"731"_s, u"TEMPERATURE"_s, 360},
    };
    for (const Case& c : cases) {
        const auto reply = ask(c.request, {c.count});
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->Key, c.replyKey);
        ASSERT_EQ(reply->Values.size(), c.records + 1);
        EXPECT_EQ(reply->Values.first(), QString::number(c.records));
    }
    EXPECT_EQ(keyOf(u"GETDEMAND1"_s, {u"many"_s}), u"NACK"_s);
    EXPECT_EQ(keyOf(u"GETTEMPERATURE2"_s, {u"1"_s}), u"NACK"_s);
    EXPECT_EQ(keyOf(u"GETNOTHING"_s), u"NACK"_s);
}

// One gateway run again days later, across a year end, reads on: its meters' first
// readings stay on the year given, not five years before each start (which moved every
// reading a year's energy down on 1 January).
TEST(GatewayReadings, RunsAcrossAYearEndReadOnWhenTheirFirstReadingsYearIsGiven)
{
    GatewayConfig before = StillConfig();
    before.start = *ParseTimeText(u"2026-12-31 23:30:00"_s);
    GatewayConfig after = before;
    after.start = *ParseTimeText(u"2027-01-02 00:30:00"_s);
    const auto hourAt = [](Gateway& g, const QString& record) {
        const QStringList values = g.answer({u"GETHREADING1"_s, {u"0"_s}})->Values;
        for (const QString& v : values)
            if (v.startsWith(record))
                return v;
        return QString();
    };
    Gateway fiveYearsEach{before}, fiveYearsEachLater{after};
    EXPECT_NE(hourAt(fiveYearsEach, u"12/31/2026 23:00"_s), hourAt(fiveYearsEachLater, u"12/31/2026 23:00"_s));
    before.firstReadingYear = after.firstReadingYear = 2021;
    Gateway sameYear{before}, sameYearLater{after};
    const QString record = hourAt(sameYear, u"12/31/2026 23:00"_s);
    EXPECT_FALSE(record.isEmpty());
    EXPECT_EQ(hourAt(sameYearLater, u"12/31/2026 23:00"_s), record);
    EXPECT_EQ(record, hourAt(fiveYearsEach, u"12/31/2026 23:00"_s)); // 2021 is five years before 2026
}

TEST_F(GatewayTest, TheTypeCodeDecidesTheCurve)
{
    gateway.clock().setNow(*ParseTimeText(u"2011-03-14 02:00:00"_s));
    EXPECT_EQ(ask(u"GETDEMAND2"_s, {u"1"_s})->Values.last(), u"03/14/2011 02:00:00,0.000"_s);
    ASSERT_EQ(keyOf(u"SETTXHTYPE2"_s, {u"0"_s}), u"ACK"_s);
    EXPECT_NE(ask(u"GETDEMAND2"_s, {u"1"_s})->Values.last(), u"03/14/2011 02:00:00,0.000"_s);
}

TEST_F(GatewayTest, StatusRepliesAndTheErrorList)
{
    EXPECT_EQ(ask(u"GETERRORCODE"_s)->Values, (QStringList{u"2"_s, u"E01"_s, u"E07"_s}));
    EXPECT_EQ(ask(u"GETCOMMTXH2"_s)->Key, u"COMMTXH2"_s);
    EXPECT_EQ(ask(u"GETCOMMTXH2"_s)->Values, QStringList{u"0"_s});
    EXPECT_EQ(ask(u"GETWEBCOMM"_s)->Values, QStringList{u"0"_s});
    EXPECT_EQ(ask(u"GETDEVICEID"_s)->Values, QStringList{u"00000001"_s});

    GatewayConfig failing = StillConfig();
    failing.webStatus = u"3"_s;
    failing.meterStatus = {{2, u"5"_s}};
    Gateway faulty(failing);
    EXPECT_EQ(faulty.answer({u"GETWEBCOMM"_s, {}})->Values, QStringList{u"3"_s});
    EXPECT_EQ(faulty.answer({u"GETCOMMTXH1"_s, {}})->Values, QStringList{u"0"_s});
    EXPECT_EQ(faulty.answer({u"GETCOMMTXH2"_s, {}})->Values, QStringList{u"5"_s});
}

TEST_F(GatewayTest, DroppedKeysGoUnanswered)
{
    gateway.faults().dropReply = {u"GETHREADING"_s, u"TEMPERATURE"_s};
    EXPECT_FALSE(ask(u"GETHREADING2"_s, {u"3"_s}));
    EXPECT_FALSE(ask(u"GETTEMPERATURE"_s, {u"3"_s}));
    EXPECT_TRUE(ask(u"GETDREADING2"_s, {u"3"_s}));
}

TEST_F(GatewayTest, BadNumberSpoilsOneRecordOfThatReplyOnly)
{
    gateway.faults().badNumber = {u"READING1"_s};
    const QStringList bad = ask(u"GETREADING1"_s, {u"5"_s})->Values;
    ASSERT_EQ(bad.size(), 6);
    EXPECT_EQ(bad.filter(u",12,3x"_s).size(), 1);
    EXPECT_EQ(bad[3].left(20), ask(u"GETDEMAND1"_s, {u"5"_s})->Values[3].left(20));
    EXPECT_TRUE(ask(u"GETMINREADING1"_s, {u"5"_s})->Values.filter(u"3x"_s).isEmpty());
    EXPECT_TRUE(ask(u"GETREADING2"_s, {u"5"_s})->Values.filter(u"3x"_s).isEmpty());
}

TEST_F(GatewayTest, AFutureRecordDatesTheNewestRecordOfThatReplyIn2099)
{
    gateway.faults().futureRecord = {u"MINREADING1"_s, u"GETYREADING"_s};
    const QStringList minutes = ask(u"GETMINREADING1"_s, {u"3"_s})->Values;
    ASSERT_EQ(minutes.size(), 4);
    EXPECT_TRUE(minutes[3].startsWith(u"12/31/2099 23:45:00,"_s)) << minutes[3].toStdString();
    EXPECT_FALSE(minutes[2].startsWith(u"12/31/2099"_s));
    EXPECT_TRUE(ask(u"GETYREADING3"_s, {u"2"_s})->Values[2].startsWith(u"2099,"_s));
    EXPECT_FALSE(ask(u"GETMINDEMAND1"_s, {u"1"_s})->Values[1].startsWith(u"12/31/2099"_s));
}

TEST(SplitMeterKey, SplitsTheTrailingNumber)
{
    EXPECT_EQ(SplitMeterKey(u"GETREADING12"_s), std::make_pair(u"GETREADING"_s, 12));
    EXPECT_EQ(SplitMeterKey(u"GETTEMPERATURE"_s), std::make_pair(u"GETTEMPERATURE"_s, -1));
}

} // namespace
} // namespace korvex::sim
